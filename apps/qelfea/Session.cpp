// Session: qelfea's model loading and the panel it builds for one component, as a host builds it.
#include "Session.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "Modules.h"
#include "Print.h"
#include "QELFeaBCDataTableFrame.h"
#include "QELFeaBCTableFrame.h"
#include "QELFeaBCTableRow.h"
#include "QELFeaBCValuesFrame.h"
#include "QELFeaBasicEntityFrame.h"
#include "QELFeaMatTableFrame.h"
#include "QELFeaMaterialTableFrame.h"
#include "QELIFea.h"
#include "ZORDialog.h"
#include "ZORDlg.h"
#include "ZORVid.h"

namespace {
// The editing command a host module opens on a whole feature: it runs the state commands of
// the feature's panel (a data switcher's, say) as agents of its one state.
class QelfeaEditCmd : public ZORSimFeatureCmd {
  ZOR_DECLARE_CLASS(QelfeaEditCmd)
 public:
  explicit QelfeaEditCmd(const ZORString& iName) : ZORSimFeatureCmd(iName) {}
  void SetPanel(ZORVidLayGrid* iFrame) { _panel = iFrame; }
  void BuildGraph() override {
    ZORDialogState* state = GetInitialState("EditState");
    QELIFeaFeatureEditingFrame_var editing(_panel.Peek());
    if (!editing) return;
    ZORListPtrZORBaseUnknown commands;
    editing->GetAttributeStateCommands(commands);
    for (ZORBaseUnknown* command : commands)
      if (auto* stateCommand = ZORCast<ZORStateCommand>(command))
        state->AddDialogAgent(stateCommand);
  }

 private:
  ZORBaseUnknown_WR _panel;
};
}  // namespace
ZOR_IMPLEMENT_CLASS(QelfeaEditCmd, ZORSimFeatureCmd)

std::string BundledFile(const char* iArgv0, const char* iName) {
  std::error_code ec;
  if (std::filesystem::path data = InstalledData(iArgv0);
      !data.empty() && std::filesystem::exists(data / iName, ec))
    return (data / iName).string();
  std::filesystem::path bundled = std::filesystem::path(QEL_SOURCE_DIR) / "examples" / iName;
  if (std::filesystem::exists(bundled)) return bundled.string();
  return (ProgramFolder(iArgv0) / iName).string();
}

std::unique_ptr<ZORModel> LoadModel(const std::string& iPath) {
  std::string error;
  std::unique_ptr<ZORModel> model = ZORModel::Load(iPath, error);
  if (!model) std::cerr << "qelfea: " << error << "\n";
  return model;
}

Session::Session(ZORModel& iModel, const ZORString& iPath, std::ostream& oOut)
    : _model(iModel), _path(iPath), _out(oOut) {}

Session::~Session() {
  StopWatchingWrites();
  DestroyFrame();
  if (_top) ZORCommandDeletion(_top);
  ZOREventLoop::ProcessPendingEvents();
  ZORVidUser::Reset();
}

bool Session::Open(std::string& oError) {
  _component = _model.FindFeature(_path);
  if (!_component) {
    oError = "no feature at path '" + _path.str() + "'";
    return false;
  }
  _top = new ZORCommand(nullptr, "qelfea");
  if (!Build(oError)) return false;
  WatchWrites(dynamic_cast<ZORSpecObject*>(_component->GetImpl()));
  _windowsSeen = ZORDlgDriver::GetRecords().size();
  _selections = ReadSelections();
  return true;
}

bool Session::OpenPath(const ZORString& iPath, std::string& oError) {
  ZORISpecObject_var component = _model.FindFeature(iPath);
  if (!component) {
    oError = "no feature at path '" + iPath.str() + "'";
    return false;
  }
  const ZORString previousPath = _path;
  ZORISpecObject_var previous = _component;
  // Combined attributes were declared for the previous panel.
  ZORListValZORString combined, switches, optionals;
  std::swap(combined, _combined);
  std::swap(switches, _switches);
  std::swap(optionals, _optionals);
  _path = iPath;
  _component = component;
  if (!Build(oError)) {
    RestorePanel(previousPath, previous, combined, switches, optionals);
    return false;
  }
  StopWatchingWrites();
  WatchWrites(dynamic_cast<ZORSpecObject*>(_component->GetImpl()));
  _selections = ReadSelections();
  return true;
}

std::vector<std::pair<ZORBaseUnknown_WR, bool>> Session::ReadSelections() const {
  std::vector<std::pair<ZORBaseUnknown_WR, bool>> states;
  std::vector<ZORCommand*> pending{_top};
  while (!pending.empty()) {
    ZORCommand* command = pending.back();
    pending.pop_back();
    if (QELIFeaFeatureEditingCommand_var editing{command})
      states.emplace_back(command, editing->IsSelectionEnabled() != 0);
    const auto& children = command->GetChildren();
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return states;
}

void Session::PrintSelectionChanges() {
  auto states = ReadSelections();
  for (const auto& [command, enabled] : states) {
    bool before = false;
    for (const auto& [known, was] : _selections)
      if (known.Peek() == command.Peek()) before = was;
    if (enabled != before)
      _out << "  selection " << (enabled ? "on " : "off ")
           << dynamic_cast<ZORCommand*>(command.Peek())->GetName() << "\n";
  }
  _selections = std::move(states);
}

void Session::Show() {
  _out << "== panel " << _path << "\n" << ZORVidDumpTree(_frame);
}

bool Session::DeclareOptional(const std::string& iCombined, const std::string& iSwitch,
                              const std::string& iValue, std::string& oError) {
  auto* feature = dynamic_cast<ZORSpecObject*>(_component->GetImpl());
  for (const std::string& name : {iSwitch, iValue})
    if (!feature || !feature->HasAttribute(name)) {
      oError = "'" + _path.str() + "' has no attribute '" + name + "'";
      return false;
    }
  if (feature->GetAttrKey(iSwitch)->GetType() != tk_boolean) {
    oError = "the switch '" + iSwitch + "' is not a boolean attribute";
    return false;
  }
  ZORListValZORString combined = _combined, switches = _switches, optionals = _optionals;
  _combined.Append(ZORString(iCombined));
  _switches.Append(ZORString(iSwitch));
  _optionals.Append(ZORString(iValue));
  if (Build(oError)) return true;
  RestorePanel(_path, _component, combined, switches, optionals);
  return false;
}

void Session::RestorePanel(const ZORString& iPath, const ZORISpecObject_var& iComponent,
                           const ZORListValZORString& iCombined,
                           const ZORListValZORString& iSwitches,
                           const ZORListValZORString& iOptionals) {
  _path = iPath;
  _component = iComponent;
  _combined = iCombined;
  _switches = iSwitches;
  _optionals = iOptionals;
  std::string ignored;
  Build(ignored);
}

ZORVidWidget* Session::FindWidget(const std::string& iName) const {
  ZORCommand* found = _frame;
  for (size_t from = 0; found && from <= iName.size();) {
    const size_t slash = std::min(iName.find('/', from), iName.size());
    found = found->FindCommand(ZORString(iName.substr(from, slash - from)));
    from = slash + 1;
  }
  return dynamic_cast<ZORVidWidget*>(found);
}

void Session::PrintNewWindows() {
  PrintWindows(_windowsSeen, _out);
}

// (Re)builds the frame: through the component's UI provider, or, once combined attributes
// are declared, as the values frame itself configured with them.
bool Session::Build(std::string& oError) {
  DestroyFrame();
  ZORVidLayGrid* frame = nullptr;
  std::string unbuildable;
  const HRESULT rc =
      CreateFrame(_component->GetName().ConvertToString() + "Frame", frame, unbuildable);
  if (!unbuildable.empty()) {
    oError = unbuildable;
    return false;
  }
  if (FAILED(rc) || !frame) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(rc));
    oError = "no frame could be built for '" + _path.str() + "' (" + code + ")";
    return false;
  }
  _frame = frame;
  ListenToFrame();
  return true;
}

void Session::DestroyFrame() {
  if (!_frame) return;
  for (int cookie : _frameCallbacks) _top->RemoveAnalyseNotificationCB(cookie);
  _frameCallbacks.clear();
  ZORVidUser::Reset();
  if (_editCommand) {
    // The editing command owns the panel.
    ZORDialogEngine::Get().Deactivate(_editCommand);
    ZORCommandDeletion(std::exchange(_editCommand, nullptr));
  } else {
    ZORCommandDeletion(_frame);
  }
  _frame = nullptr;
  ZOREventLoop::ProcessPendingEvents();
}

HRESULT Session::CreateEntityFrame(const ZORString& iName, ZORVidLayGrid*& oFrame) {
  auto* edit = new QelfeaEditCmd(_component->GetName().ConvertToString() + "EditCmd");
  edit->SetFather(_top);
  edit->SetFeature(_component);
  auto* entity = new QELFeaBasicEntityFrame(_component, edit, iName);
  ZORString catalog;
  ZORSpecResourceFile(_component, catalog);
  entity->SetResourceFile(catalog);
  HRESULT rc = entity->BuildWidgets();
  if (FAILED(rc)) {
    ZORCommandDeletion(edit);
    return rc;
  }
  edit->SetPanel(entity);
  _editCommand = edit;
  ZORDialogEngine::Get().Activate(edit);
  oFrame = entity;
  return S_OK;
}

// The frame under the top command; oError is set only when the component cannot have one.
HRESULT Session::CreateFrame(const ZORString& iName, ZORVidLayGrid*& oFrame, std::string& oError) {
  if (_combined.IsEmpty() && !ZORISamBasicComponent_var(_component))
    return CreateEntityFrame(iName, oFrame);
  if (_combined.IsEmpty() && _materialFrames) return CreateMaterialFrame(iName, oFrame, oError);
  if (_combined.IsEmpty()) {
    QELIFeaUIProvider_var provider(_component);
    if (!provider) {
      oError = "'" + _path.str() + "' (" + _component->GetTypeName().str() + ") has no UI provider";
      return E_FAIL;
    }
    return provider->GetFrame(_top, iName, {}, {}, oFrame);
  }
  ZORISamBasicComponent_var component(_component);
  if (!component) {
    oError = "'" + _path.str() + "' is not a basic component";
    return E_FAIL;
  }
  auto* values = new QELFeaBCValuesFrame(component, _top, iName);
  HRESULT rc = values->SetOptionalAttributes(_combined, _switches, _optionals);
  if (SUCCEEDED(rc)) rc = values->BuildWidgets();
  if (FAILED(rc))
    ZORCommandDeletion(values);
  else
    oFrame = values;
  return rc;
}

// As a materials module does: the frame class constructed directly, every column shown, no
// empty extra rows.
HRESULT Session::CreateMaterialFrame(const ZORString& iName, ZORVidLayGrid*& oFrame,
                                     std::string& oError) {
  ZORISamBasicComponent_var component(_component);
  if (!ZORISimBCTable_var(_component)) {
    oError = "'" + _path.str() + "' is not a table component";
    return E_FAIL;
  }
  QELFeaBaseEditFrame* frame = nullptr;
  if (ZORGetEnv("QELFEA_OLD_TABLE")) {
    frame = new QELFeaMatTableFrame(component, _top, iName, TRUE, FALSE);
  } else {
    auto* material = new QELFeaMaterialTableFrame(component, _top, iName, TRUE, FALSE);
    material->SetMinNumberOfRows(0);
    frame = material;
  }
  HRESULT rc = frame->SetResourceFile(_component->GetResourceName());
  if (SUCCEEDED(rc)) rc = frame->BuildWidgets();
  if (FAILED(rc))
    ZORCommandDeletion(frame);
  else
    oFrame = frame;
  return rc;
}

void Session::ListenToFrame() {
  QELIFeaFeatureEditingFrame_var editing{_frame};
  if (!editing) return;
  for (ZORNotification* n :
       {editing->GetFocusInNotification(), editing->GetFocusOutNotification(),
        editing->GetValueChangedNotification(), editing->GetReloadResourcesNotification()})
    _frameCallbacks.push_back(_top->AddAnalyseNotificationCB(
        _frame, n, [this](ZORCommand*, ZORNotification* in, ZORCallbackData) {
          PrintNotification(in, _out);
        }));
  ListenToTable();
}

// A table frame (newer or older) also reports the rows the user selects.
void Session::ListenToTable() {
  ZORNotification* rowSelected = nullptr;
  if (auto* table = dynamic_cast<QELFeaBCTableFrame*>(_frame))
    rowSelected = table->GetTableRowSelectedNotification();
  if (auto* older = dynamic_cast<QELFeaBCDataTableFrame*>(_frame))
    rowSelected = older->GetTableRowSelectedNotification();
  if (!rowSelected) return;
  _frameCallbacks.push_back(_top->AddAnalyseNotificationCB(
      _frame, rowSelected, [this](ZORCommand*, ZORNotification* in, ZORCallbackData) {
        auto* selected = dynamic_cast<QELFeaUITableRowSelectedNotification*>(in);
        if (!selected) return;
        // The older frame names the row object instead of its number.
        int row = selected->GetSelectedRow();
        if (auto* element = ZORCast<QELFeaBCTableRow>(selected->GetSelectedElement()))
          row = element->GetRowNumber();
        _out << "  notification RowSelected row=" << row
             << " column=" << selected->GetSelectedColumn() << " rows=";
        for (int i = 1; i <= selected->GetSelectedRows().Size(); ++i)
          _out << (i > 1 ? "," : "") << selected->GetSelectedRows()[i];
        _out << "\n";
      }));
}

void Session::StopWatchingWrites() {
  for (auto& [parm, cookie] : _listeners) parm->RemoveModifyListener(cookie);
  _listeners.clear();
}

// Every scalar attribute of the component and of the features it holds reports its writes.
void Session::WatchWrites(ZORSpecObject* iFeature) {
  if (!iFeature) return;
  const std::string featurePath = _model.GetPath(iFeature).str();
  ZORListValZORISpecAttrKey_var keys;
  iFeature->ListAttrKeys(keys);
  for (const auto& key : keys) {
    const ZORString name = key->GetName().ConvertToString();
    ZORINveParm_var parm;
    if (FAILED(iFeature->GetScalarParm(name, parm)) || !parm) continue;
    ZORINveParm* raw = parm.get();
    const std::string label = featurePath + "\\" + name.str();
    const int cookie = raw->AddModifyListener(
        [this, raw, label] { _out << "  write " << label << " = " << raw->Show() << "\n"; });
    _listeners.emplace_back(parm, cookie);
  }
  for (ZORSpecObject* owned : iFeature->GetOwnedFeatures()) WatchWrites(owned);
}
