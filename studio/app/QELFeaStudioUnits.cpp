// The studio's Units menu: the unit system values are shown and typed in, remembered between runs.
#include <QActionGroup>
#include <QLabel>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QTreeWidget>

#include "QELFeaStudioWindow.h"
#include "ZORModel.h"

namespace {
constexpr const char* kUnitsKey = "units";  // empty: the system the model file names
}

// The label and _unitsMenu must both be set before the closing ShowUnits, which uses them
// unchecked. The stored choice is applied before that call too, so the right entry gets its mark.
void QELFeaStudioWindow::BuildUnitsMenu() {
  _unitsStatus = new QLabel;
  _unitsStatus->setObjectName("UnitsStatus");
  statusBar()->addPermanentWidget(_unitsStatus);
  QMenu* menu = menuBar()->addMenu("&Units");
  menu->setObjectName("UnitsMenu");
  auto* group = new QActionGroup(menu);
  // The system's name travels in the action's data, apart from the label, and ShowUnits matches on
  // it. The first entry carries an empty name.
  auto add = [&](const QString& iLabel, const QString& iName) {
    QAction* action = menu->addAction(iLabel, this, [this, iName] { ChooseUnits(iName); });
    action->setCheckable(true);
    action->setData(iName);
    group->addAction(action);
  };
  add("As the &model file says", QString());
  menu->addSeparator();
  ZORListValZORString names;
  ZORNveUnitSystems::ListNames(names);
  for (int i = 1; i <= names.Size(); ++i)
    add(QString::fromStdString(names[i].str()), QString::fromStdString(names[i].str()));
  _unitsMenu = menu;
  auto settings = _settingsFile.isEmpty()
                      ? std::make_unique<QSettings>("QELFeaModelerUI", "qelfea-studio")
                      : std::make_unique<QSettings>(_settingsFile, QSettings::IniFormat);
  // A key never written reads as an empty string, the same as choosing the model file's own
  // system.
  QString chosen = settings->value(kUnitsKey).toString();
  if (!chosen.isEmpty() && !ZORNveUnitSystems::IsKnown(ZORString(chosen.toStdString())))
    chosen.clear();  // a name this version does not know
  ZORNveUnitSystems::SetChosen(ZORString(chosen.toStdString()));
  ShowUnits();
}

// A name that SetChosen refuses is neither stored nor applied. The settings store must be the one
// BuildUnitsMenu reads, or the choice is lost at the next start.
void QELFeaStudioWindow::ChooseUnits(const QString& iName) {
  if (FAILED(ZORNveUnitSystems::SetChosen(ZORString(iName.toStdString())))) return;
  auto settings = _settingsFile.isEmpty()
                      ? std::make_unique<QSettings>("QELFeaModelerUI", "qelfea-studio")
                      : std::make_unique<QSettings>(_settingsFile, QSettings::IniFormat);
  settings->setValue(kUnitsKey, iName);
  if (_model) {
    // The model switches units before the panel is rebuilt, since the panel shows its values.
    _model->ApplyUnitSystem();
    if (QTreeWidgetItem* item = _tree->currentItem()) ShowPanel(item);  // shown in the new units
  }
  ShowUnits();
}

QString QELFeaStudioWindow::GetUnitsText() const {
  return _unitsStatus ? _unitsStatus->text() : QString();
}

void QELFeaStudioWindow::ShowUnits() {
  const ZORString chosen = ZORNveUnitSystems::GetChosen();
  // The label shows the system in effect, while the check mark follows the choice. With the first
  // entry chosen, the label still names a concrete system.
  const ZORString shown = _model ? _model->GetShownUnitSystem() : ZORNveUnitSystems::Resolve("");
  _unitsStatus->setText("Units: " + QString::fromStdString(shown.str()));
  for (QAction* action : _unitsMenu->actions())
    if (action->isCheckable())
      action->setChecked(action->data().toString().toStdString() == chosen.str());
}
