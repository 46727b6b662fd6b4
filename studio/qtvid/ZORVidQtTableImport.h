// The table import's preview dialog and the progress bar of long work, as Qt windows.
//
// While a ZORVidQtTableImport lives it is the host's import asker (the table frames show the
// preview before an import) and its progress presenter (an import or export running longer
// than the delay shows a bar with Cancel).
#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>
#include <vector>

#include "ZORBase.h"
#include "ZORSimTableImporter.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;
class QPushButton;

// The file's first rows as read with the choices shown; every change of a choice reads them
// again. Children by name: "Delimiter", "Decimal" (combo boxes, detected first), "HeaderLines"
// (a spin box, -1 detected), "Map1".."MapN" (per table column, the file column it takes:
// automatic first, then not imported, then the file's columns), "PreviewGrid" (header rows
// greyed; each column titled by its number, name and unit), "UnitGrid" (one row: the unit
// chosen per file column, empty for the header's), "Report", and the buttons "Import" and
// "Cancel".
class ZORVidQtImportPreview : public QDialog {
 public:
  ZORVidQtImportPreview(const ZORUnicodeString& iPath,
                        const std::vector<ZORUnicodeString>& iColumns,
                        const ZORSimTableImportChoices& iChoices, QWidget* iParent = nullptr);
  // The choices shown now.
  ZORSimTableImportChoices GetChoices() const;
  // The preview shown now.
  const ZORSimTableImportPreview& GetPreview() const { return _preview; }

 private:
  void Update();
  void ShowDetected();
  ZORUnicodeString _path;
  ZORSimTableImportChoices _choices;
  ZORSimTableImportPreview _preview;
  QComboBox* _delimiter;
  QComboBox* _decimal;
  QSpinBox* _header;
  std::vector<QComboBox*> _map;
  QTableWidget* _grid;
  QTableWidget* _units;
  QLabel* _report;
  QPushButton* _import;
  bool _updating = false;
  bool _built = false;
};

class ZORVidQtTableImport : public ZORSimTableImportAsker, public ZORProgressPresenter {
 public:
  explicit ZORVidQtTableImport(QWidget* iParent = nullptr);
  ~ZORVidQtTableImport() override;
  ZORVidQtTableImport(const ZORVidQtTableImport&) = delete;
  ZORVidQtTableImport& operator=(const ZORVidQtTableImport&) = delete;

  // Runs the preview dialog ("ImportPreview") modally.
  bool Ask(const ZORUnicodeString& iPath, const std::vector<ZORUnicodeString>& iColumns,
           ZORSimTableImportChoices& ioChoices) override;
  // A progress whose bar ("Progress", a QProgressDialog with Cancel) shows once the work ran
  // longer than the delay; each poll then lets Qt process its events.
  std::unique_ptr<ZORProgress> Begin(const ZORUnicodeString& iTitle) override;
  // Milliseconds before the bar shows (500 by default).
  void SetProgressDelay(int iMilliseconds) { _delay = iMilliseconds; }

 private:
  QPointer<QWidget> _parent;
  ZORSimTableImportAsker* _previousAsker;
  ZORProgressPresenter* _previousPresenter;
  int _delay = 500;
};
