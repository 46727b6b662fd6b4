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
class ZORVidLayGrid;
class ZORVidWidget;

// The component a bare `show` or the bundled session opens.
inline constexpr const char* kDefaultPath = "StaticCase\\PressureLoad\\PressureValues";

// A bundled file of examples/: in the source tree, else next to the program.
std::string BundledFile(const char* iArgv0, const char* iName);

// The model at iPath, or null with the reason printed to stderr.
std::unique_ptr<ZORModel> LoadModel(const std::string& iPath);

// A panel built for one component, with what it reports printed as it happens.
class Session {
 public:
  Session(ZORModel& iModel, const ZORString& iPath, std::ostream& oOut);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Builds the panel; false with the reason in oError.
  bool Open(std::string& oError);
  // Opens the panel of another component of the model instead; on failure the previous panel
  // is kept and oError says why.
  bool OpenOther(const std::string& iPath, std::string& oError);
  // Prints the panel's widget dump.
  void Show();
  // Declares a combined attribute and builds the panel again; on failure the previous panel
  // is kept and oError says why.
  bool DeclareOptional(const std::string& iCombined, const std::string& iSwitch,
                       const std::string& iValue, std::string& oError);
  // The panel's widget of that name, or null.
  ZORVidWidget* FindWidget(const std::string& iName) const;
  // Prints the windows shown since the last call.
  void PrintNewWindows();

  ZORModel& GetModel() { return _model; }
  // The panel's frame (null before Open).
  ZORVidLayGrid* GetFrame() const { return _frame; }
  std::ostream& Out() { return _out; }

 private:
  bool Build(std::string& oError);
  void DestroyFrame();
  HRESULT CreateFrame(const ZORString& iName, ZORVidLayGrid*& oFrame, std::string& oError);
  void ListenToFrame();
  void WatchWrites(ZORSpecObject* iFeature);

  ZORModel& _model;
  ZORString _path;
  std::ostream& _out;
  ZORISpecObject_var _component;
  ZORCommand* _top = nullptr;
  ZORVidLayGrid* _frame = nullptr;
  std::vector<int> _frameCallbacks;
  ZORListValZORString _combined, _switches, _optionals;
  size_t _windowsSeen = 0;
  std::vector<std::pair<ZORINveParm_var, int>> _listeners;
};
