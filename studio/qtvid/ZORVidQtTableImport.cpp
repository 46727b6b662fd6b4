// The table import's preview dialog and the progress bar with Cancel.
#include "ZORVidQtTableImport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Lets the user check and adjust how a file is read before it is imported, and shows a bar during
// long work. In the dialog a changed control leads to Update, which gathers the choices with
// GetChoices, has the importer read a preview and refills the controls from it; a flag stops the
// refilling from starting another round. ZORVidQtTableImport registers itself for its lifetime,
// opens the dialog when asked and hands out progress objects, whose bar advances only as the work
// calls Step.
QString ToQt(const ZORUnicodeString& iText) {
  return QString::fromStdString(iText.str());
}

// Feeds both the combo's entries and DelimiterName, so a delimiter added here appears in both. The
// combo stores the character's code, with 0 kept for detection.
const struct {
  char delimiter;
  const char* label;
} kDelimiters[] = {{',', "Comma"},  {';', "Semicolon"}, {'\t', "Tab"},
                   {' ', "Blanks"}, {'|', "|"},         {':', ":"}};

// A character outside the table, such as the zero character, is reported as no delimiter.
QString DelimiterName(char iDelimiter) {
  for (const auto& d : kDelimiters)
    if (d.delimiter == iDelimiter) return d.label;
  return "none (a workbook)";
}

// The combo's entry holding iValue as data, else the first.
void SelectData(QComboBox& ioCombo, int iValue) {
  const int at = ioCombo.findData(iValue);
  ioCombo.setCurrentIndex(at >= 0 ? at : 0);
}

}  // namespace

// The controls are built first, then filled by Update, and connected last. They are created
// without a parent and get the dialog as theirs when the layouts are installed.
ZORVidQtImportPreview::ZORVidQtImportPreview(const ZORUnicodeString& iPath,
                                             const std::vector<ZORUnicodeString>& iColumns,
                                             const ZORSimTableImportChoices& iChoices,
                                             QWidget* iParent)
    : QDialog(iParent), _path(iPath), _choices(iChoices) {
  setObjectName("ImportPreview");
  setWindowTitle("Import " + QFileInfo(ToQt(iPath)).fileName());
  auto* form = new QFormLayout;
  _delimiter = new QComboBox;
  _delimiter->setObjectName("Delimiter");
  // Must stay the first entry: ShowDetected rewrites the text at index 0, and SelectData falls
  // back to it for a value it does not find.
  _delimiter->addItem("Detected", 0);
  for (const auto& d : kDelimiters) _delimiter->addItem(d.label, int(d.delimiter));
  SelectData(*_delimiter, iChoices.delimiter);
  form->addRow("Delimiter", _delimiter);
  _decimal = new QComboBox;
  _decimal->setObjectName("Decimal");
  _decimal->addItem("Detected", 0);
  _decimal->addItem("Point (1.5)", int('.'));
  _decimal->addItem("Comma (1,5)", int(','));
  SelectData(*_decimal, iChoices.decimal);
  form->addRow("Decimal separator", _decimal);
  _header = new QSpinBox;
  _header->setObjectName("HeaderLines");
  // The minimum -1 stands for detection. Qt shows the special text set in ShowDetected in place of
  // a number at exactly this value.
  _header->setRange(-1, 64);
  _header->setValue(std::clamp(iChoices.headerLines, -1, 64));
  form->addRow("Header rows", _header);
  for (size_t k = 0; k < iColumns.size(); ++k) {
    auto* map = new QComboBox;
    map->setObjectName(QString("Map%1").arg(k + 1));
    // The combo is still empty here, as the file's columns are not known yet. Update takes the
    // empty state as the sign to use the caller's mapping.
    _map.push_back(map);
    form->addRow(ToQt(iColumns[k]) + " from", map);
  }
  _units = new QTableWidget(1, 0);
  _units->setObjectName("UnitGrid");
  _units->setVerticalHeaderLabels({"Unit"});
  _units->horizontalHeader()->hide();
  _units->setFixedHeight(_units->verticalHeader()->defaultSectionSize() + 4);
  _units->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _units->setToolTip("The unit of each file column's numbers; empty: the unit its header names");
  _grid = new QTableWidget;
  _grid->setObjectName("PreviewGrid");
  _grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  _grid->verticalHeader()->setDefaultSectionSize(_grid->fontMetrics().height() + 8);
  // Equal row header widths in both grids keep each unit cell right above its file column.
  _units->verticalHeader()->setFixedWidth(48);
  _grid->verticalHeader()->setFixedWidth(48);
  _report = new QLabel;
  _report->setObjectName("Report");
  _report->setWordWrap(true);
  _report->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* buttons = new QDialogButtonBox;
  _import = buttons->addButton("Import", QDialogButtonBox::AcceptRole);
  _import->setObjectName("Import");
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName("Cancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* column = new QVBoxLayout(this);
  column->addLayout(form);
  column->addWidget(_units);
  column->addWidget(_grid, 1);
  column->addWidget(_report);
  column->addWidget(buttons);
  resize(720, 560);
  // Runs before the connections exist and with _built still false, so it starts from the caller's
  // choices and not from half-filled controls.
  Update();
  // Refilling the combos and unit cells sends the same signals as the user does; without the flag,
  // Update would call itself.
  auto changed = [this] {
    if (!_updating) Update();
  };
  connect(_delimiter, &QComboBox::currentIndexChanged, this, changed);
  connect(_decimal, &QComboBox::currentIndexChanged, this, changed);
  connect(_header, &QSpinBox::valueChanged, this, changed);
  for (QComboBox* map : _map) connect(map, &QComboBox::currentIndexChanged, this, changed);
  connect(_units, &QTableWidget::itemChanged, this, changed);
  // The two grids scroll sideways together.
  connect(_grid->horizontalScrollBar(), &QScrollBar::valueChanged, _units->horizontalScrollBar(),
          &QScrollBar::setValue);
  // Covers columns the user drags; after a new preview Update copies the widths itself.
  connect(_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int iColumn, int, int iSize) { _units->setColumnWidth(iColumn, iSize); });
}

// Reads the controls only and does not touch _choices; Update and Ask decide what becomes of the
// result.
ZORSimTableImportChoices ZORVidQtImportPreview::GetChoices() const {
  ZORSimTableImportChoices c;
  c.delimiter = static_cast<char>(_delimiter->currentData().toInt());
  c.decimal = static_cast<char>(_decimal->currentData().toInt());
  c.headerLines = _header->value();
  // Any column chosen: every column's choice counts, an automatic one by position.
  const bool chosen = std::any_of(_map.begin(), _map.end(),
                                  [](QComboBox* m) { return m->currentData().toInt() >= 0; });
  if (chosen)
    for (size_t k = 0; k < _map.size(); ++k) {
      // With three table columns and only the second set, to file column 5, the result is 1, 5, 3.
      // "Not imported" is 0 and counts as chosen, so it stays 0. With all on automatic the list
      // stays empty.
      const int file = _map[k]->currentData().toInt();
      c.columns.push_back(file >= 0 ? file : static_cast<int>(k) + 1);
    }
  for (int col = 0; col < _units->columnCount(); ++col) {
    const QTableWidgetItem* item = _units->item(0, col);
    // A cell without an item gives an empty unit. Empty units at the end are then cut off, while
    // one between two filled ones stays to hold its position.
    c.units.emplace_back(item ? item->text().trimmed().toStdString() : std::string());
  }
  while (!c.units.empty() && c.units.back().IsEmpty()) c.units.pop_back();
  return c;
}

// Reads the file again with the present choices and rebuilds the display. The order matters: the
// choices are collected before any control is cleared.
void ZORVidQtImportPreview::Update() {
  _updating = true;
  // Skipped on the first run, when the mapping combos are empty: their missing data would read as
  // 0, which means not imported, and would replace the caller's columns.
  if (_built) _choices = GetChoices();
  ZORSimTableImporter importer(_path);
  importer.SetChoices(_choices);
  importer.Preview(_preview);
  int width = 0;
  for (const auto& row : _preview.rows) width = std::max(width, static_cast<int>(row.size()));
  // Rows may differ in length, so the widest one or the list of names decides: rows of 3 and 5
  // cells with 4 names give 5 columns.
  width = std::max(width, static_cast<int>(_preview.names.size()));
  // The grid: each row as written, header rows greyed.
  _grid->clear();
  _grid->setRowCount(static_cast<int>(_preview.rows.size()));
  _grid->setColumnCount(width);
  QStringList titles;
  for (int c = 0; c < width; ++c) {
    QString title = QString::number(c + 1);
    // Names and units can be shorter than the width, hence the checks. A full title reads like "2:
    // Mass (kg)", a bare one just "2".
    const size_t i = static_cast<size_t>(c);
    if (i < _preview.names.size() && !_preview.names[i].IsEmpty())
      title += ": " + ToQt(_preview.names[i]);
    if (i < _preview.units.size() && !_preview.units[i].IsEmpty())
      title += " (" + ToQt(_preview.units[i]) + ")";
    titles << title;
  }
  _grid->setHorizontalHeaderLabels(titles);
  // Header rows in the window's own shade, darker than the rows of data.
  const QBrush header = palette().brush(QPalette::Window);
  for (int r = 0; r < _grid->rowCount(); ++r) {
    const auto& row = _preview.rows[static_cast<size_t>(r)];
    for (int c = 0; c < static_cast<int>(row.size()); ++c) {
      auto* item = new QTableWidgetItem(ToQt(row[static_cast<size_t>(c)]));
      if (r < _preview.headerLines) item->setBackground(header);
      _grid->setItem(r, c, item);
    }
  }
  _grid->resizeColumnsToContents();
  // One unit cell per file column, keeping what was typed.
  if (_units->columnCount() != width) {
    // Unit cells are rebuilt only for a new width. They are refilled from _choices, collected just
    // above, so typed units survive for the columns that remain.
    _units->setColumnCount(width);
    for (int c = 0; c < width; ++c) {
      const size_t i = static_cast<size_t>(c);
      _units->setItem(
          0, c,
          new QTableWidgetItem(i < _choices.units.size() ? ToQt(_choices.units[i]) : QString()));
    }
  }
  for (int c = 0; c < width; ++c) _units->setColumnWidth(c, _grid->columnWidth(c));
  // The mapping: automatic, not imported, then the file's columns.
  for (size_t k = 0; k < _map.size(); ++k) {
    QComboBox& map = *_map[k];
    // Must be read before clear() drops the entry. A filled combo keeps its own choice, an empty
    // one takes the caller's, and without either it is automatic. A file column that no longer
    // exists also falls back to automatic in SelectData.
    const int wanted = map.count() > 0               ? map.currentData().toInt()
                       : k < _choices.columns.size() ? _choices.columns[k]
                                                     : -1;
    map.clear();
    map.addItem("Automatic (by name, else column " + QString::number(k + 1) + ")", -1);
    map.addItem("Not imported", 0);
    for (int c = 0; c < width; ++c) map.addItem("File column " + titles[c], c + 1);
    SelectData(map, wanted);
  }
  ShowDetected();
  const QString found = _preview.readable ? QString("%1 data rows").arg(_preview.dataRows)
                                          : QString("Nothing can be imported with these choices.");
  _report->setText(_preview.report.IsEmpty() ? found
                                             : found + "\n" + ToQt(_preview.report).trimmed());
  // Choices that make the file unreadable lock the import, yet the controls stay usable to correct
  // them.
  _import->setEnabled(_preview.readable);
  _updating = false;
  _built = true;
}

// The detected entries say what was found.
void ZORVidQtImportPreview::ShowDetected() {
  // Only the entry's text changes; its data stays 0, so GetChoices still asks for detection.
  _delimiter->setItemText(0, "Detected: " + DelimiterName(_preview.delimiter));
  _decimal->setItemText(0, QString("Detected: ") + (_preview.decimal == ',' ? "comma"
                                                    : _preview.decimal      ? "point"
                                                                            : "none"));
  _header->setSpecialValueText(QString("Detected: %1").arg(_preview.headerLines));
}

// ---------------------------------------------------------------------------------------------
namespace {

// Creates its dialog only once it is needed, so work that ends before the delay never shows a
// window.
class QtProgress : public ZORProgress {
 public:
  QtProgress(const ZORUnicodeString& iTitle, QWidget* iParent, int iDelay)
      : _title(ToQt(iTitle)), _parent(iParent), _delay(iDelay) {
    _clock.start();
  }
  // The pointer is null if no bar was shown or if its parent has already deleted it, and deleting
  // null does nothing.
  ~QtProgress() override { delete _dialog.data(); }
  bool Step(double iDone) override {
    if (!_dialog && _clock.elapsed() >= _delay) {
      _dialog = new QProgressDialog(_title, "Cancel", 0, 1000, _parent);
      _dialog->setObjectName("Progress");
      _dialog->setWindowTitle(_title);
      _dialog->setWindowModality(Qt::WindowModal);
      // The delay has been waited out by _clock already, so Qt's own waiting time is switched off.
      _dialog->setMinimumDuration(0);
      // With auto reset or auto close, reaching 1000 would reset or hide the bar while the work
      // may still go on.
      _dialog->setAutoReset(false);
      _dialog->setAutoClose(false);
      _dialog->show();
    }
    if (!_dialog) return true;
    // The share is limited to 0 to 1 and scaled to the bar's range: 0.5 gives 500, and 1.7 gives
    // 1000.
    _dialog->setValue(static_cast<int>(std::clamp(iDone, 0.0, 1.0) * 1000));
    // Lets a click on Cancel arrive while the work holds the thread. Other handlers run here too
    // and may destroy the dialog, which is why the pointer is tested again below.
    QCoreApplication::processEvents();
    return !_dialog || !_dialog->wasCanceled();
  }

 private:
  QString _title;
  // Turns null if the widget is destroyed meanwhile; a dialog made after that simply has no
  // parent.
  QPointer<QWidget> _parent;
  int _delay;
  QElapsedTimer _clock;
  QPointer<QProgressDialog> _dialog;
};

}  // namespace

// The former asker and presenter are saved in the initializer list, before the body replaces them.
ZORVidQtTableImport::ZORVidQtTableImport(QWidget* iParent)
    : _parent(iParent),
      _previousAsker(ZORSimTableImportAsker::Get()),
      _previousPresenter(ZORProgressPresenter::Get()) {
  ZORSimTableImportAsker::Set(this);
  ZORProgressPresenter::Set(this);
}

// Each role is given back only if this object still holds it, so one registered later is not
// pushed out. The saved pointers are not owned, so what they point to has to outlive this object.
ZORVidQtTableImport::~ZORVidQtTableImport() {
  if (ZORSimTableImportAsker::Get() == this) ZORSimTableImportAsker::Set(_previousAsker);
  if (ZORProgressPresenter::Get() == this) ZORProgressPresenter::Set(_previousPresenter);
}

// Blocks until the dialog closes. On Cancel it returns false and leaves ioChoices as it was.
bool ZORVidQtTableImport::Ask(const ZORUnicodeString& iPath,
                              const std::vector<ZORUnicodeString>& iColumns,
                              ZORSimTableImportChoices& ioChoices) {
  ZORVidQtImportPreview dialog(iPath, iColumns, ioChoices, _parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  ioChoices = dialog.GetChoices();
  return true;
}

// The delay is passed on at this moment, so a later SetProgressDelay affects only the progresses
// begun after it.
std::unique_ptr<ZORProgress> ZORVidQtTableImport::Begin(const ZORUnicodeString& iTitle) {
  return std::make_unique<QtProgress>(iTitle, _parent, _delay);
}
