// Session: qelfea's model loading and the panel it builds for one component, as a host builds it.
#include "Session.h"

#include <algorithm>
#include <cctype>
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
  // SetPanel() has to come before the command is activated, as CreateEntityFrame does it:
  // BuildGraph() takes the agents from the panel it finds in _panel.
  explicit QelfeaEditCmd(const ZORString& iName) : ZORSimFeatureCmd(iName) {}
  void SetPanel(ZORVidLayGrid* iFrame) { _panel = iFrame; }
  void BuildGraph() override {
    ZORDialogState* state = GetInitialState("EditState");
    // A panel without the editing interface leaves the state with no agents, which is not an
    // error.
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
  // Three places are tried in order: the installed data, the examples folder of the sources, the
  // program's folder. With an error code passed, exists() answers false on a file system error
  // instead of throwing, so the search goes on.
  std::error_code ec;
  if (std::filesystem::path data = InstalledData(iArgv0);
      !data.empty() && std::filesystem::exists(data / iName, ec))
    return (data / iName).string();
  std::filesystem::path bundled = std::filesystem::path(QEL_SOURCE_DIR) / "examples" / iName;
  if (std::filesystem::exists(bundled)) return bundled.string();
  // The last place is not checked, so the returned path may name a file that does not exist; the
  // caller finds out on opening it.
  return (ProgramFolder(iArgv0) / iName).string();
}

// Null when the model cannot be loaded, with the reason already on stderr. The unit system is
// applied here, after the load, so a choice by ChooseUnits() has to be made before this call.
std::unique_ptr<ZORModel> LoadModel(const std::string& iPath) {
  std::string error;
  std::unique_ptr<ZORModel> model = ZORModel::Load(iPath, error);
  if (!model)
    std::cerr << "qelfea: " << error << "\n";
  else
    model->ApplyUnitSystem();
  return model;
}

// Expects the option itself in ioArgs[0] and the unit system's name in ioArgs[1]. On success both
// are removed, so {"--units", "X", "file"} becomes {"file"}; on failure ioArgs is left as it was.
bool ChooseUnits(std::vector<std::string>& ioArgs) {
  const std::string name = ioArgs.size() > 1 ? ioArgs[1] : std::string();
  if (FAILED(ZORNveUnitSystems::SetChosen(ZORString(name))) || name.empty()) {
    std::cerr << "qelfea: --units: "
              << (name.empty() ? "a unit system is missing" : "unknown unit system '" + name + "'")
              << " (known: " << ZORNveUnitSystems::DescribeNames() << ")\n";
    return false;
  }
  // At least two arguments exist here: with fewer, the name is empty and the function has already
  // returned.
  ioArgs.erase(ioArgs.begin(), ioArgs.begin() + 2);
  return true;
}

namespace {
// A failure code in words.
std::string Failure(HRESULT iCode) {
  if (iCode == E_INVALIDARG) return "an argument was refused";
  if (iCode == E_NOINTERFACE) return "an interface is missing";
  if (iCode == E_NOTIMPL) return "an operation is not implemented";
  return "an operation failed";
}

std::string Lower(std::string iText) {
  // The cast to unsigned char matters: std::tolower is undefined for a negative char, which a
  // non-ASCII byte can be.
  for (char& c : iText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return iText;
}

// Edits (a letter added, removed, replaced, or two swapped) from iA to iB.
size_t Distance(const std::string& iA, const std::string& iB) {
  // d[i][j] is the number of edits that turn the first i letters of iA into the first j letters of
  // iB, so the bottom right cell is the answer. The first column deletes everything, the first row
  // inserts everything.
  std::vector<std::vector<size_t>> d(iA.size() + 1, std::vector<size_t>(iB.size() + 1));
  for (size_t i = 0; i <= iA.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= iB.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= iA.size(); ++i)
    for (size_t j = 1; j <= iB.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (iA[i - 1] == iB[j - 1] ? 0 : 1)});
      // Two swapped neighbours cost one edit on top of what came before the pair: for "ab" and
      // "ba", d[2][2] drops from 2 to d[0][0] + 1 = 1.
      if (i > 1 && j > 1 && iA[i - 1] == iB[j - 2] && iA[i - 2] == iB[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[iA.size()][iB.size()];
}

// Names for a message: the first twenty, then how many more.
std::string Listed(const std::vector<std::string>& iNames) {
  constexpr size_t kShown = 20;
  std::string text;
  for (size_t i = 0; i < iNames.size() && i < kShown; ++i) text += (i ? ", " : "") + iNames[i];
  // For 23 names the text ends with "and 3 more".
  if (iNames.size() > kShown) text += " and " + std::to_string(iNames.size() - kShown) + " more";
  return text;
}

// Empty names are kept, since DescribeMissingPath() reports them: "A\B" gives A and B, "A\" gives
// A and an empty name, and an empty path gives one empty name.
std::vector<std::string> SplitNames(const std::string& iPath) {
  std::vector<std::string> names;
  for (size_t start = 0;;) {
    const size_t sep = iPath.find('\\', start);
    names.push_back(iPath.substr(start, sep == std::string::npos ? sep : sep - start));
    if (sep == std::string::npos) return names;
    start = sep + 1;
  }
}

// Writes the feature first and then what it owns, depth first. ioLeft is one allowance of lines
// shared by the whole recursion through the reference, so a large branch uses up what its later
// siblings could have had.
void ListPaths(const ZORSpecObject& iFeature, const std::string& iPath, const std::string& iIndent,
               size_t& ioLeft, std::string& ioText) {
  if (ioLeft == 0) return;
  --ioLeft;
  ioText += iIndent + iPath + "\n";
  // A table's columns have no panel of their own.
  if (dynamic_cast<const ZORBCTableComponent*>(&iFeature)) return;
  for (const ZORSpecObject* owned : iFeature.GetOwnedFeatures())
    ListPaths(*owned, iPath + "\\" + owned->GetNameRef().str(), iIndent, ioLeft, ioText);
}
}  // namespace

// Compares without regard to case but returns the name in its own spelling; empty when nothing is
// close enough. Of equally near names the first in iNames wins.
std::string NearestName(const std::string& iWord, const std::vector<std::string>& iNames) {
  const std::string word = Lower(iWord);
  // One edit is allowed per three letters, but at least 1 and at most 3: a word of 2 letters
  // allows 1, one of 7 allows 2, one of 12 allows 3.
  const size_t allowed = std::clamp<size_t>(word.size() / 3, 1, 3);
  std::string nearest;
  // Starting one above the limit lets the strict comparison below accept a distance equal to the
  // limit.
  size_t best = allowed + 1;
  for (const std::string& name : iNames)
    if (const size_t d = Distance(word, Lower(name)); d < best) {
      best = d;
      nearest = name;
    }
  return nearest;
}

// Follows the path name by name from the top of the model and stops at the first name that leads
// nowhere, so the message can tell how far the path was good and what exists at that level. Hints
// about lost or wrong separators come after.
std::string DescribeMissingPath(const ZORModel& iModel, const ZORString& iPath) {
  const std::string& path = iPath.str();
  std::string text = "no feature at path '" + path + "': ";
  // Null as long as the walk is at the top level, where names are looked up among the model's root
  // features instead of a father's.
  const ZORSpecObject* father = nullptr;
  std::string reached;
  for (const std::string& name : SplitNames(path)) {
    if (name.empty()) {
      text += path.empty()
                  ? "the PATH is empty"
                  : "the PATH holds an empty name (a backslash at an end, or two in a row)";
      break;
    }
    std::vector<std::string> level;
    const ZORSpecObject* found =
        father ? father->FindOwnedFeature(ZORUnicodeString(name)) : nullptr;
    if (father) {
      for (const ZORSpecObject* owned : father->GetOwnedFeatures())
        level.push_back(owned->GetNameRef().str());
    } else {
      // The loop runs on after a match: it also collects all the root names for the message, and
      // of two roots with the same name the later one is taken.
      for (const auto& root : iModel.GetRootFeatures()) {
        level.push_back(root->GetNameRef().str());
        if (level.back() == name) found = root.get();  // as the model finds it
      }
    }
    if (found) {
      father = found;
      reached += (reached.empty() ? "" : "\\") + name;
      continue;
    }
    text += father ? "'" + reached + "' holds no feature named '" + name + "'"
                   : "the model has no top feature named '" + name + "'";
    if (const std::string nearest = NearestName(name, level); !nearest.empty())
      text += " (did you mean '" + nearest + "'?)";
    if (level.empty())
      text += "; it holds no features";
    else
      text +=
          std::string(father ? "; its features are: " : "; its top features are: ") + Listed(level);
    break;
  }
  // A path that holds a backslash was separated correctly, so the hints below would mislead.
  if (path.find('\\') != std::string::npos) return text;
  if (path.find('/') != std::string::npos) {
    std::string backslashed = path;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    return text + "; names are separated by backslashes, not slashes: '" + backslashed +
           "', quoted for the shell";
  }
  // Without any separator, a path that begins with a root's name and goes on suggests that a shell
  // swallowed the backslashes: with a root "Part", the path "PartMesh" gets the hint 'Part\...'.
  for (const auto& root : iModel.GetRootFeatures())
    if (const std::string& name = root->GetNameRef().str();
        path.size() > name.size() && path.starts_with(name))
      return text + "; were its backslashes lost? Quote the PATH for the shell: '" + name +
             "\\...'";
  return text;
}

std::string ListFeaturePaths(const ZORModel& iModel, const std::string& iIndent) {
  // One allowance of 200 lines for all roots together, which bounds the message for a large model.
  size_t left = 200;
  std::string text;
  for (const auto& root : iModel.GetRootFeatures())
    ListPaths(*root, root->GetNameRef().str(), iIndent, left, text);
  if (left == 0) text += iIndent + "...\n";
  return text;
}

// Just stores its arguments. Open() has to succeed before the other methods are used, as it sets
// the component, the top command and the frame they work on.
Session::Session(ZORModel& iModel, const ZORString& iPath, std::ostream& oOut)
    : _model(iModel), _path(iPath), _out(oOut) {}

// The order matters. The write listeners and the frame's callbacks capture this session, so they
// go first; DestroyFrame() still needs _top to remove its callbacks, so _top is deleted after it.
// _top may be null when Open() found no component.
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
    oError = DescribeMissingPath(_model, _path);
    return false;
  }
  // The frames are built under this command and its notifications are heard through it, so it has
  // to exist before Build().
  _top = new ZORCommand(nullptr, "qelfea");
  if (!Build(oError)) return false;
  // Watching starts after the panel is built, so attribute writes made during this first build are
  // not printed.
  WatchWrites(dynamic_cast<ZORSpecObject*>(_component->GetImpl()));
  // Windows recorded up to here count as seen, and the selections read next are the base that
  // PrintSelectionChanges() compares with.
  _windowsSeen = ZORDlgDriver::GetRecords().size();
  _selections = ReadSelections();
  return true;
}

// Moves the session to another component. An unknown path leaves the current panel untouched; a
// panel that cannot be built makes the session go back to the previous component, with its
// combined attributes.
bool Session::OpenPath(const ZORString& iPath, std::string& oError) {
  ZORISpecObject_var component = _model.FindFeature(iPath);
  if (!component) {
    oError = DescribeMissingPath(_model, iPath);
    return false;
  }
  const ZORString previousPath = _path;
  ZORISpecObject_var previous = _component;
  // Combined attributes were declared for the previous panel.
  ZORListValZORString combined, switches, optionals;
  // Swapping with empty lists does two things: the members are empty for the new panel, so
  // CreateFrame() takes its normal route, and the old values are at hand for RestorePanel().
  std::swap(combined, _combined);
  std::swap(switches, _switches);
  std::swap(optionals, _optionals);
  _path = iPath;
  _component = component;
  if (!Build(oError)) {
    RestorePanel(previousPath, previous, combined, switches, optionals);
    return false;
  }
  // The listeners change over after the build has succeeded, so a failed one leaves those of the
  // previous component in place.
  StopWatchingWrites();
  WatchWrites(dynamic_cast<ZORSpecObject*>(_component->GetImpl()));
  _selections = ReadSelections();
  return true;
}

std::vector<std::pair<ZORBaseUnknown_WR, bool>> Session::ReadSelections() const {
  // A script action seldom makes or destroys commands: the walk of the whole tree (every
  // widget of a large panel) is done again only when the tree changed.
  if (!_editingKnown || _editingRevision != ZORCommand::GetTreeRevision()) {
    _editingCommands.clear();
    // A depth-first walk with its own stack. Children are pushed in reverse, so the first child is
    // popped first and the commands come out in tree order.
    std::vector<ZORCommand*> pending{_top};
    while (!pending.empty()) {
      ZORCommand* command = pending.back();
      pending.pop_back();
      if (QELIFeaFeatureEditingCommand_var editing{command}) _editingCommands.emplace_back(command);
      const auto& children = command->GetChildren();
      pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    _editingRevision = ZORCommand::GetTreeRevision();
    _editingKnown = true;
  }
  std::vector<std::pair<ZORBaseUnknown_WR, bool>> states;
  states.reserve(_editingCommands.size());
  // A cached command that no longer yields the editing interface is left out of the result.
  for (const ZORBaseUnknown_WR& command : _editingCommands)
    if (QELIFeaFeatureEditingCommand_var editing{command.Peek()})
      states.emplace_back(command, editing->IsSelectionEnabled() != 0);
  return states;
}

void Session::PrintSelectionChanges() {
  auto states = ReadSelections();
  for (const auto& [command, enabled] : states) {
    // A command that was not there before counts as off. A new one is thus printed if its
    // selection is on and passes silently if it is off; one that has gone prints nothing.
    bool before = false;
    for (const auto& [known, was] : _selections)
      if (known.Peek() == command.Peek()) before = was;
    if (enabled != before)
      _out << "  selection " << (enabled ? "on " : "off ")
           << dynamic_cast<ZORCommand*>(command.Peek())->GetName() << "\n";
  }
  _selections = std::move(states);
}

// Prints and counts without stopping anything: the caller decides whether to go on.
void Session::Refuse(const std::string& iWhy) {
  _out << "  refused: " << iWhy << "\n";
  ++_refusals;
}

void Session::Show() {
  _out << "== panel " << _path << "\n" << ZORVidDumpTree(_frame);
}

// Adds one combined attribute made of a boolean switch and a value, then rebuilds the panel with
// it. The names are checked before anything changes, and a failed build brings back the former
// lists and panel.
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
  // The three lists run in parallel: entries at the same position belong to one combined
  // attribute, so they must grow together.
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
  // DeclareOptional() passes _path and _component themselves, so these two assignments may be
  // self-assignments.
  _path = iPath;
  _component = iComponent;
  _combined = iCombined;
  _switches = iSwitches;
  _optionals = iOptionals;
  // The caller already has the error that led here, so this one is dropped. If this build fails
  // too, _frame stays null.
  std::string ignored;
  Build(ignored);
}

// Walks down from the frame, one name per slash-separated part. Null when a part is not found,
// when there is no frame, or when the command found is not a widget.
ZORVidWidget* Session::FindWidget(const std::string& iName) const {
  ZORCommand* found = _frame;
  for (size_t from = 0; found && from <= iName.size();) {
    // Without a further slash the part ends at the end of the name: for "Grid/OK" the parts end at
    // 4 and 7, and from then becomes 8, past the length of 7, which ends the loop.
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
  // The old frame goes before the new one is tried, so after a failure the session has no panel;
  // OpenPath() and DeclareOptional() therefore call RestorePanel().
  DestroyFrame();
  ZORVidLayGrid* frame = nullptr;
  std::string unbuildable;
  const HRESULT rc =
      CreateFrame(_component->GetName().ConvertToString() + "Frame", frame, unbuildable);
  // A reason given by CreateFrame() wins over the bare failure code, and success without a frame
  // is treated as a failure as well.
  if (unbuildable.empty() && FAILED(rc))
    unbuildable = "its frame could not be built (" + Failure(rc) + ")";
  if (unbuildable.empty() && !frame) unbuildable = "its UI provider gave no frame";
  if (!unbuildable.empty()) {
    oError = "no panel for '" + _path.str() + "': " + unbuildable;
    return false;
  }
  _frame = frame;
  ListenToFrame();
  return true;
}

void Session::DestroyFrame() {
  // Makes a repeated call harmless, such as the destructor's after a failed build.
  if (!_frame) return;
  // The callbacks sit on _top, which outlives the frame, so they have to be taken off one by one.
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
  // Cleared before the pending events run, so that code they reach through this session does not
  // meet the deleted frame.
  _frame = nullptr;
  ZOREventLoop::ProcessPendingEvents();
}

// Picks the reason by looking at the iContainer attribute: absent, not a list, or a list whose
// sub-components gave no panel. It then names the owned components with a ready path to the first,
// since one of them may have a panel of its own.
std::string Session::WhyNoFeaturePanel(const ZORString& iContainer) const {
  auto* feature = dynamic_cast<ZORSpecObject*>(_component->GetImpl());
  if (!feature) return "its panel could not be built";
  const std::string list = "'" + iContainer.str() + "'";
  const ZORISpecAttrKey_var key = feature->GetAttrKey(iContainer);
  std::string why;
  if (!key)
    why = "it is a feature without a " + list +
          " attribute, the list of sub-components a feature's panel shows";
  else if (key->GetType() != tk_list)
    why = "its " + list +
          " attribute, which a feature's panel shows, is not a list of sub-components";
  else
    why = "its panel could not be built from the sub-components of its " + list + " list";
  std::vector<std::string> components;
  for (const ZORSpecObject* owned : feature->GetOwnedFeatures())
    components.push_back(owned->GetNameRef().str());
  if (components.empty()) return why + ", and it holds no components";
  return why + "; its components are: " + Listed(components) + " (give the PATH of one, e.g. '" +
         _path.str() + "\\" + components.front() + "')";
}

HRESULT Session::CreateEntityFrame(const ZORString& iName, ZORVidLayGrid*& oFrame,
                                   std::string& oError) {
  // Builds a chain of owners: _top holds the editing command, which holds the frame. Deleting the
  // command is therefore enough to remove both, here on failure and later in DestroyFrame().
  auto* edit = new QelfeaEditCmd(_component->GetName().ConvertToString() + "EditCmd");
  edit->SetFather(_top);
  edit->SetFeature(_component);
  auto* entity = new QELFeaBasicEntityFrame(_component, edit, iName);
  ZORString catalog;
  ZORSpecResourceFile(_component, catalog);
  entity->SetResourceFile(catalog);
  HRESULT rc = entity->BuildWidgets();
  if (FAILED(rc)) {
    oError = WhyNoFeaturePanel("SonsList");  // the list the entity frame shows
    ZORCommandDeletion(edit);
    return rc;
  }
  edit->SetPanel(entity);
  // A set _editCommand tells DestroyFrame() to deactivate and delete the command instead of the
  // frame alone, so it is set after the widgets were built.
  _editCommand = edit;
  ZORDialogEngine::Get().Activate(edit);
  oFrame = entity;
  return S_OK;
}

// The frame under the top command; oError says why there is none when the reason is known.
HRESULT Session::CreateFrame(const ZORString& iName, ZORVidLayGrid*& oFrame, std::string& oError) {
  // The order of the tests decides the kind of frame. Without combined attributes, a component
  // that is not basic gets the entity frame, then the material frame applies if it was asked for,
  // and otherwise the UI provider builds. With combined attributes the values frame is built,
  // whatever _materialFrames says.
  if (_combined.IsEmpty() && !ZORISamBasicComponent_var(_component))
    return CreateEntityFrame(iName, oFrame, oError);
  if (_combined.IsEmpty() && _materialFrames) return CreateMaterialFrame(iName, oFrame, oError);
  if (_combined.IsEmpty()) {
    QELIFeaUIProvider_var provider(_component);
    if (!provider) {
      oError = "its type " + _component->GetTypeName().str() + " has no UI provider";
      return E_FAIL;
    }
    return provider->GetFrame(_top, iName, {}, {}, oFrame);
  }
  ZORISamBasicComponent_var component(_component);
  // Can fail here, because the first test looks at the component's kind only when no combined
  // attributes are declared.
  if (!component) {
    oError = "it is not a basic component";
    return E_FAIL;
  }
  auto* values = new QELFeaBCValuesFrame(component, _top, iName);
  // The attributes have to be set before BuildWidgets(), which builds from them. On failure the
  // frame is deleted here and oFrame stays untouched, so the caller has nothing to clean up.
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
    oError = "it is not a table component";
    return E_FAIL;
  }
  QELFeaBaseEditFrame* frame = nullptr;
  if (ZORSwitches::Read().oldTable) {
    frame = new QELFeaMatTableFrame(component, _top, iName, TRUE, FALSE);
  } else {
    auto* material = new QELFeaMaterialTableFrame(component, _top, iName, TRUE, FALSE);
    (void)material->SetMinNumberOfRows(0);
    frame = material;
  }
  // The resource file is set before the widgets are built, and a failure there skips the build;
  // either failure deletes the frame.
  HRESULT rc = frame->SetResourceFile(_component->GetResourceName());
  if (SUCCEEDED(rc)) rc = frame->BuildWidgets();
  if (FAILED(rc))
    ZORCommandDeletion(frame);
  else
    oFrame = frame;
  return rc;
}

void Session::ListenToFrame() {
  // A frame without the editing interface is not listened to at all, not even for selected table
  // rows.
  QELIFeaFeatureEditingFrame_var editing{_frame};
  if (!editing) return;
  // Kept to recognise the value-changed notification in the loop: all four kinds are printed, but
  // just this one raises _valueChanges.
  ZORNotification* changed = editing->GetValueChangedNotification();
  for (ZORNotification* n :
       {editing->GetFocusInNotification(), editing->GetFocusOutNotification(),
        editing->GetValueChangedNotification(), editing->GetReloadResourcesNotification()})
    _frameCallbacks.push_back(_top->AddAnalyseNotificationCB(
        _frame, n,
        [this, counted = n == changed](ZORCommand*, ZORNotification* in, ZORCallbackData) {
          PrintNotification(in, _out);
          if (counted) ++_valueChanges;
        }));
  ListenToTable();
}

// A table frame (newer or older) also reports the rows the user selects.
void Session::ListenToTable() {
  // Stays null when the frame is neither kind of table, and then there is nothing to listen to.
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
        // The list is counted from 1. Selected rows 2 and 5 print as "rows=2,5".
        for (int i = 1; i <= selected->GetSelectedRows().Size(); ++i)
          _out << (i > 1 ? "," : "") << selected->GetSelectedRows()[i];
        _out << "\n";
      }));
}

void Session::StopWatchingWrites() {
  // Each cookie belongs to the parm it came from, which is why the two are stored as a pair.
  // Clearing the list makes a second call do nothing.
  for (auto& [parm, cookie] : _listeners) parm->RemoveModifyListener(cookie);
  _listeners.clear();
}

// A real value with a magnitude is shown in that magnitude's current unit, chosen for the scale of
// the object the parm belongs to. Whatever lacks a type, a real type or a magnitude falls back to
// the parm's own Show().
std::string ShowParm(ZORINveParm& iParm) {
  ZORINveType_var type = iParm.GetType();
  ZORINveMagnitude_var magnitude = type && type->IsRealType() ? type->GetMagnitude() : nullptr;
  if (!magnitude) return iParm.Show().str();
  ZORINveUnit_var unit = magnitude->GetCurrentUnit(ZORParmDictionary::GetScaleOfObject(&iParm));
  return ZORNveNumbersDisplay::ShowInUnit(iParm.GetValue(), unit.get()).str();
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
    // Attributes that have no scalar parm, such as lists, cannot be watched this way and are
    // passed over.
    if (FAILED(iFeature->GetScalarParm(name, parm)) || !parm) continue;
    ZORINveParm* raw = parm.get();
    // The label is made once, when watching starts, and holds the full path, so equal attribute
    // names on different features can be told apart in the output.
    const std::string label = featurePath + "\\" + name.str();
    const int cookie = raw->AddModifyListener(
        [this, raw, label] { _out << "  write " << label << " = " << ShowParm(*raw) << "\n"; });
    _listeners.emplace_back(parm, cookie);
  }
  // Goes down through the owned features at any depth, adding to the same _listeners, so one
  // StopWatchingWrites() ends the watch on the whole tree.
  for (ZORSpecObject* owned : iFeature->GetOwnedFeatures()) WatchWrites(owned);
}
