// Session: qelfea's model loading and the panel it builds for one component, as a host builds it.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ZORBase.h"
#include "ZORModel.h"

class ZORCommand;
class ZORStateCommand;
class ZORVidLayGrid;
class ZORVidWidget;

// The component a bare `show` or the bundled session opens.
inline constexpr const char* kDefaultPath = "StaticCase\\PressureLoad\\PressureValues";

// A bundled file of examples/: in the installed data (share/qelfea), else in the source tree,
// else next to the program.
std::string BundledFile(const char* iArgv0, const char* iName);

// The model at iPath, or null with the reason printed to stderr.
std::unique_ptr<ZORModel> LoadModel(const std::string& iPath);
// "--units NAME" at the front of ioArgs: chooses the unit system the run shows values in and
// removes both words; false (told on stderr, with the known names) for a missing or unknown
// name.
bool ChooseUnits(std::vector<std::string>& ioArgs);
// A parameter's value as the user sees it: a real in its magnitude's current unit ("20 mm").
std::string ShowParm(ZORINveParm& iParm);

// Why iPath names no feature of iModel: the first name that is not found, the names at that
// level, and a hint when the path is written with slashes or lost its backslashes.
std::string DescribeMissingPath(const ZORModel& iModel, const ZORString& iPath);

// The paths of the model's features, one a line, each line starting with iIndent.
std::string ListFeaturePaths(const ZORModel& iModel, const std::string& iIndent);

// The one of iNames nearest to iWord (a different case, or a letter or two off), or empty.
std::string NearestName(const std::string& iWord, const std::vector<std::string>& iNames);

// A panel built for one component, with what it reports printed as it happens.
class Session {
 public:
  Session(ZORModel& iModel, const ZORString& iPath, std::ostream& oOut);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Before Open: table components get the material table frame, built as a materials module
  // builds it (QELFeaMaterialTableFrame; QELFeaMatTableFrame when "QELFEA_OLD_TABLE" is set).
  void SetMaterialFrames(bool iMaterial) { _materialFrames = iMaterial; }
  // Builds the panel; false with the reason in oError.
  bool Open(std::string& oError);
  // Prints the panel's widget dump.
  void Show();
  // Declares a combined attribute and builds the panel again; on failure the previous panel
  // is kept and oError says why.
  bool DeclareOptional(const std::string& iCombined, const std::string& iSwitch,
                       const std::string& iValue, std::string& oError);
  // The panel's widget of that name, or null. "A/B" is the widget B inside the widget A.
  ZORVidWidget* FindWidget(const std::string& iName) const;
  // Prints the windows shown since the last call.
  void PrintNewWindows();
  // Prints each editing command whose selection was switched on or off since the last call.
  void PrintSelectionChanges();
  // Replaces the panel by the panel of the component or feature at iPath; on failure the
  // previous panel is kept and oError says why.
  bool OpenPath(const ZORString& iPath, std::string& oError);

  // Prints that the panel refused what the user gave (a typed value, a cell text, a name) and
  // counts it: the run goes on and ends in failure.
  void Refuse(const std::string& iWhy);
  size_t GetRefusalCount() const { return _refusals; }
  // The value-changed notifications the panel sent so far.
  size_t GetValueChangeCount() const { return _valueChanges; }

  ZORModel& GetModel() { return _model; }
  // The panel's frame (null before Open).
  ZORVidLayGrid* GetFrame() const { return _frame; }
  std::ostream& Out() { return _out; }

 private:
  bool Build(std::string& oError);
  // Puts back the panel the user had (after a failed change) and builds it again.
  void RestorePanel(const ZORString& iPath, const ZORISpecObject_var& iComponent,
                    const ZORListValZORString& iCombined, const ZORListValZORString& iSwitches,
                    const ZORListValZORString& iOptionals);
  void DestroyFrame();
  HRESULT CreateFrame(const ZORString& iName, ZORVidLayGrid*& oFrame, std::string& oError);
  HRESULT CreateMaterialFrame(const ZORString& iName, ZORVidLayGrid*& oFrame, std::string& oError);
  void ListenToFrame();
  void ListenToTable();
  void WatchWrites(ZORSpecObject* iFeature);
  void StopWatchingWrites();
  // The panel of a whole feature: an entity frame under an editing command of qelfea's own.
  HRESULT CreateEntityFrame(const ZORString& iName, ZORVidLayGrid*& oFrame, std::string& oError);
  // Why the feature's panel, which shows the sub-components of its list iContainer, failed.
  std::string WhyNoFeaturePanel(const ZORString& iContainer) const;
  // The selection state of every editing command of the panel, in tree order.
  std::vector<std::pair<ZORBaseUnknown_WR, bool>> ReadSelections() const;

  ZORModel& _model;
  ZORString _path;
  std::ostream& _out;
  ZORISpecObject_var _component;
  ZORCommand* _top = nullptr;
  ZORStateCommand* _editCommand = nullptr;
  ZORVidLayGrid* _frame = nullptr;
  bool _materialFrames = false;
  std::vector<int> _frameCallbacks;
  ZORListValZORString _combined, _switches, _optionals;
  size_t _windowsSeen = 0;
  size_t _refusals = 0;
  size_t _valueChanges = 0;
  std::vector<std::pair<ZORINveParm_var, int>> _listeners;
  std::vector<std::pair<ZORBaseUnknown_WR, bool>> _selections;
  // The editing commands of the panel in tree order, found again only when the command tree
  // changed (ZORCommand::GetTreeRevision).
  mutable std::vector<ZORBaseUnknown_WR> _editingCommands;
  mutable unsigned long _editingRevision = 0;
  mutable bool _editingKnown = false;
};
