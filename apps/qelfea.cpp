// qelfea: runs the feature editors of QELFeaModelerUI on a model file, headless.
//
//   qelfea                         the bundled session (examples/session.qel) on the example
//   qelfea features [MODEL]        the features of MODEL with their attributes and values
//   qelfea show [MODEL] [PATH]     the panel of the component at PATH, as a widget dump
//   qelfea run MODEL PATH SCRIPT   the panel, driven by the user actions of SCRIPT
//
// MODEL defaults to the bundled example, PATH to its pressure load's values. PATH names a
// basic component by the names from a top feature, separated by backslashes. The panel is
// built as a host builds it: the component is asked for its UI provider, which builds the
// frame under a top command. While a script runs, every notification that reaches the top
// command, every window shown and every attribute written is printed.
//
// Script lines (blank lines and lines starting with '#' are skipped):
//   type WIDGET TEXT      types TEXT into the editor or literal WIDGET and leaves it
//   click WIDGET          clicks a button, check box or radio button
//   check WIDGET on|off   sets a check box (nothing happens when it has that state)
//   select WIDGET LINE    selects the combo line whose text is LINE, or line number LINE
//   focus WIDGET          gives the keyboard focus to WIDGET
//   show                  prints the panel
//   save FILE             saves the model to FILE (the model file only when FILE names it)
//   optional NAME SWITCH VALUE
//                         declares NAME as a combined attribute: the boolean SWITCH turns the
//                         optional VALUE on and off. The panel is built again, as a host module
//                         that declares its combined attributes builds the values frame itself.
// A bad line stops the script with its line number and what is wrong (exit code 1).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "QELFeaBCValuesFrame.h"
#include "QELFeaUINotification.h"
#include "QELFeaVid.h"
#include "QELIFea.h"
#include "ZORBase.h"
#include "ZORDlg.h"
#include "ZORModel.h"
#include "ZORVid.h"

namespace {

// A bundled file of examples/: in the source tree, else next to the program.
std::string BundledFile(const char* iArgv0, const char* iName) {
  std::filesystem::path bundled = std::filesystem::path(QEL_SOURCE_DIR) / "examples" / iName;
  if (std::filesystem::exists(bundled)) return bundled.string();
  std::error_code ec;
  std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) self = iArgv0;
  return (self.parent_path() / iName).string();
}

std::string DefaultModelPath(const char* iArgv0) {
  return BundledFile(iArgv0, "static_case.json");
}
std::string DefaultSessionPath(const char* iArgv0) {
  return BundledFile(iArgv0, "session.qel");
}

constexpr const char* kDefaultPath = "StaticCase\\PressureLoad\\PressureValues";

std::string Quantity(const ZORINveParm& iParm, ZORNveScale iScale) {
  ZORINveMagnitude_var magnitude = iParm.GetType()->GetMagnitude();
  ZORINveUnit_var unit = magnitude ? magnitude->GetCurrentUnit(iScale) : nullptr;
  if (!unit) return iParm.Show().str();
  return ZORNveNumbersDisplay::DoubleToStringForceUnit(unit->Convert(iParm.GetValue()), unit.get(),
                                                       ZORNveNumbersDisplay::DropTrailingZeros,
                                                       true, magnitude.get())
      .str();
}

void PrintFeature(const ZORModel& iModel, const ZORSpecObject& iFeature, int iDepth,
                  std::ostream& oOut);

void PrintAttribute(const ZORModel& iModel, const ZORSpecObject& iFeature,
                    const ZORISpecAttrKey& iKey, int iDepth, std::ostream& oOut) {
  const std::string indent(2 * iDepth, ' ');
  const ZORString name = iKey.GetName().ConvertToString();
  ZORINveParm_var parm;
  iFeature.GetScalarParm(name, parm);
  const char* formula = parm && parm->IsDrivenByFormula() ? " (formula)" : "";
  switch (iKey.GetType()) {
    case tk_double:
      oOut << indent << name << " = " << Quantity(*parm, iModel.GetScale()) << " ["
           << iKey.GetParmTypeName() << "]" << formula << "\n";
      return;
    case tk_integer:
      if (ZORIEnumere_var e = iKey.GetEnumeration()) {
        int v = 0;
        iFeature.GetInteger(name, v);
        oOut << indent << name << " = "
             << (v >= 1 && v <= e->GetSize() ? e->GetValueNames()[v].str() : std::to_string(v))
             << " [" << e->GetName() << " " << v << "/" << e->GetSize() << "]\n";
        return;
      }
      [[fallthrough]];
    case tk_boolean:
      oOut << indent << name << " = " << parm->Show() << formula << "\n";
      return;
    case tk_string:
      oOut << indent << name << " = \"" << parm->Show() << "\"" << formula << "\n";
      return;
    case tk_component:
    case tk_specobject: {
      ZORISpecObject_var object;
      iFeature.GetSpecObject(name, object);
      auto* sub = object ? dynamic_cast<ZORSpecObject*>(object->GetImpl()) : nullptr;
      if (!sub) {
        oOut << indent << name << " = (none)\n";
      } else if (sub->GetFatherObject() == &iFeature) {
        oOut << indent << name << ":\n";
        PrintFeature(iModel, *sub, iDepth + 1, oOut);
      } else {
        oOut << indent << name << " -> " << iModel.GetPath(sub) << "\n";
      }
      return;
    }
    case tk_list:
      if (iKey.GetElementType() == tk_string) {
        ZORListValZORString texts;
        iFeature.GetListString(name, texts);
        oOut << indent << name << " = [";
        for (int i = 1; i <= texts.Size(); ++i)
          oOut << (i > 1 ? ", " : "") << '"' << texts[i] << '"';
        oOut << "]\n";
      } else {
        oOut << indent << name << ":\n";
        ZORListValZORISpecObject_var list;
        iFeature.GetListObjects(name, list);
        for (const auto& o : list)
          if (auto* sub = dynamic_cast<ZORSpecObject*>(o->GetImpl()))
            PrintFeature(iModel, *sub, iDepth + 1, oOut);
      }
      return;
    default:
      return;
  }
}

void PrintFeature(const ZORModel& iModel, const ZORSpecObject& iFeature, int iDepth,
                  std::ostream& oOut) {
  const std::string indent(2 * iDepth, ' ');
  oOut << indent << iFeature.GetName() << " <" << iFeature.GetTypeName() << ">";
  if (ZORISpecObject_var startup = iFeature.GetReferenceObject())
    oOut << " from startup " << startup->GetName();
  if (iFeature.IsEntity()) oOut << " entity";
  oOut << "\n";
  const auto* table = dynamic_cast<const ZORBCTableComponent*>(&iFeature);
  ZORListValZORISpecAttrKey_var keys;
  iFeature.ListAttrKeys(keys);
  for (const auto& key : keys)
    if (!table || key->GetName() != "Values")
      PrintAttribute(iModel, iFeature, *key, iDepth + 1, oOut);
  if (!table) return;
  for (int c = 1; c <= table->GetNumberOfColumns(); ++c) {
    ZORListValZORString names;
    ZORString magnitude;
    ZORUnicodeString unit;
    ZORListValZORUnicodeString texts;
    table->GetColumnAttributeNames(names);
    table->GetColumnMagnitudeName(c, magnitude);
    table->GetColumnUnit(c, unit);
    table->GetColumnValues(c, texts);
    oOut << indent << "  column " << names[c] << " ["
         << (magnitude.IsEmpty() ? std::string("integer") : magnitude.str())
         << (unit.IsEmpty() ? "" : ", " + unit.str()) << "]:";
    for (const auto& t : texts) oOut << " " << (t.IsEmpty() ? std::string("-") : t.str());
    oOut << "\n";
  }
}

}  // namespace

// Prints every top feature of the model with its attributes, values and units.
void PrintModelFeatures(const ZORModel& iModel, std::ostream& oOut) {
  for (const auto& root : iModel.GetRootFeatures()) PrintFeature(iModel, *root, 0, oOut);
}

namespace {

std::string NameOf(const ZORCommand* iCommand) {
  return iCommand ? iCommand->GetName().str() : std::string("-");
}

// "QELFeaUIValueChangedNotification" -> "ValueChanged".
std::string KindOf(const ZORNotification* iNotification) {
  std::string kind = iNotification->IsA();
  const std::string prefix = "QELFeaUI", suffix = "Notification";
  if (kind.rfind(prefix, 0) == 0) kind = kind.substr(prefix.size());
  if (kind.size() > suffix.size() &&
      kind.compare(kind.size() - suffix.size(), suffix.size(), suffix) == 0)
    kind.resize(kind.size() - suffix.size());
  return kind;
}

// A panel built for one component, with what it reports printed as it happens.
class Session {
 public:
  Session(ZORModel& iModel, const ZORString& iPath, std::ostream& oOut)
      : _model(iModel), _path(iPath), _out(oOut) {}
  ~Session() {
    for (auto& [parm, cookie] : _listeners) parm->RemoveModifyListener(cookie);
    if (_top) ZORCommandDeletion(_top);
    ZOREventLoop::ProcessPendingEvents();
    ZORVidUser::Reset();
  }

  // Builds the panel; false with the reason in oError.
  bool Open(std::string& oError) {
    _component = _model.FindFeature(_path);
    if (!_component) {
      oError = "no feature at path '" + _path.str() + "'";
      return false;
    }
    _top = new ZORCommand(nullptr, "qelfea");
    if (!Build(oError)) return false;
    WatchWrites(dynamic_cast<ZORSpecObject*>(_component->GetImpl()));
    _windowsSeen = ZORDlgDriver::GetRecords().size();
    return true;
  }

  // (Re)builds the frame: through the component's UI provider, or, once combined attributes
  // are declared, as the values frame itself configured with them.
  bool Build(std::string& oError) {
    if (_frame) {
      for (int cookie : _frameCallbacks) _top->RemoveAnalyseNotificationCB(cookie);
      _frameCallbacks.clear();
      ZORVidUser::Reset();
      ZORCommandDeletion(_frame);
      _frame = nullptr;
      ZOREventLoop::ProcessPendingEvents();
    }
    const ZORString name = _component->GetName().ConvertToString() + "Frame";
    ZORVidLayGrid* frame = nullptr;
    HRESULT rc = S_OK;
    if (_combined.IsEmpty()) {
      QELIFeaUIProvider_var provider(_component);
      if (!provider) {
        oError =
            "'" + _path.str() + "' (" + _component->GetTypeName().str() + ") has no UI provider";
        return false;
      }
      rc = provider->GetFrame(_top, name, {}, {}, frame);
    } else {
      ZORISamBasicComponent_var component(_component);
      if (!component) {
        oError = "'" + _path.str() + "' is not a basic component";
        return false;
      }
      auto* values = new QELFeaBCValuesFrame(component, _top, name);
      rc = values->SetOptionalAttributes(_combined, _switches, _optionals);
      if (SUCCEEDED(rc)) rc = values->BuildWidgets();
      if (FAILED(rc))
        ZORCommandDeletion(values);
      else
        frame = values;
    }
    if (FAILED(rc) || !frame) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(rc));
      oError = "no frame could be built for '" + _path.str() + "' (" + code + ")";
      return false;
    }
    _frame = frame;
    if (QELIFeaFeatureEditingFrame_var editing{frame}) {
      for (ZORNotification* n :
           {editing->GetFocusInNotification(), editing->GetFocusOutNotification(),
            editing->GetValueChangedNotification(), editing->GetReloadResourcesNotification()})
        _frameCallbacks.push_back(_top->AddAnalyseNotificationCB(
            frame, n,
            [this](ZORCommand*, ZORNotification* in, ZORCallbackData) { PrintNotification(in); }));
    }
    return true;
  }

  void Show() { _out << "== panel " << _path << "\n" << ZORVidDumpTree(_frame); }

  // Runs one script line; false with the reason in oError.
  bool Perform(const std::string& iLine, std::string& oError) {
    std::istringstream in(iLine);
    std::string verb;
    in >> verb;
    std::string rest;
    std::getline(in, rest);
    rest.erase(0, rest.find_first_not_of(" \t"));
    rest.erase(rest.find_last_not_of(" \t\r") + 1);
    std::string widgetName = rest.substr(0, rest.find_first_of(" \t"));
    std::string argument = widgetName.size() < rest.size() ? rest.substr(widgetName.size()) : "";
    argument.erase(0, argument.find_first_not_of(" \t"));

    _out << "> " << iLine << "\n";
    if (verb == "show" || verb == "print") {
      if (!rest.empty()) return Fail(oError, "'" + verb + "' takes no argument");
      Show();
      return true;
    }
    if (verb == "save") {
      if (rest.empty()) return Fail(oError, "'save' needs a file name");
      std::string error;
      if (!_model.Save(rest, error)) return Fail(oError, "cannot save: " + error);
      _out << "  saved " << rest << "\n";
      return true;
    }
    if (verb == "optional") {
      std::istringstream names(rest);
      std::string combined, toggle, value, extra;
      if (!(names >> combined >> toggle >> value) || (names >> extra))
        return Fail(oError, "'optional' needs a combined name, a switch and a value");
      ZORListValZORString combinedNames = _combined, switches = _switches, optionals = _optionals;
      _combined.Append(ZORString(combined));
      _switches.Append(ZORString(toggle));
      _optionals.Append(ZORString(value));
      std::string error;
      if (!Build(error)) {
        // Keep the panel the user had.
        _combined = combinedNames;
        _switches = switches;
        _optionals = optionals;
        std::string ignored;
        Build(ignored);
        return Fail(oError, "cannot declare '" + combined + "': " + error);
      }
      _out << "  panel built again with " << combined << " = " << toggle << " + " << value << "\n";
      return true;
    }
    const bool known =
        verb == "type" || verb == "click" || verb == "check" || verb == "select" || verb == "focus";
    if (!known)
      return Fail(oError, "unknown action '" + verb +
                              "' (type, click, check, select, focus, show, save, optional)");
    if (widgetName.empty()) return Fail(oError, "'" + verb + "' needs a widget name");
    auto* widget = dynamic_cast<ZORVidWidget*>(_frame->FindCommand(widgetName));
    if (!widget) return Fail(oError, "no widget named '" + widgetName + "' in the panel");

    bool done = false;
    if (verb == "type") {
      done = ZORVidUser::Type(widget, ZORUnicodeString(argument));
    } else if (verb == "click") {
      if (!argument.empty()) return Fail(oError, "'click' takes only a widget name");
      done = ZORVidUser::Click(widget);
    } else if (verb == "check") {
      if (argument != "on" && argument != "off") return Fail(oError, "'check' needs on or off");
      auto* button = dynamic_cast<ZORVidCtlPushButton*>(widget);
      if (button && (button->GetCheckState() != 0) == (argument == "on"))
        _out << "  " << widgetName << " is " << argument << " already\n";
      done = ZORVidUser::Check(widget, argument == "on");
    } else if (verb == "select") {
      auto* combo = dynamic_cast<ZORVidCtlComboBox*>(widget);
      if (!combo) return Fail(oError, "'" + widgetName + "' is not a combo box");
      int line = -1;
      for (int i = 0; i < combo->GetLineCount() && line < 0; ++i)
        if (combo->GetLineText(i).str() == argument) line = i;
      if (line < 0 && !argument.empty() &&
          argument.find_first_not_of("0123456789") == std::string::npos)
        line = std::stoi(argument) - 1;
      if (line < 0 || line >= combo->GetLineCount())
        return Fail(oError, "'" + widgetName + "' has no line '" + argument + "'");
      done = ZORVidUser::SelectLine(widget, line);
    } else {
      if (!argument.empty()) return Fail(oError, "'focus' takes only a widget name");
      done = ZORVidUser::MoveFocus(widget);
    }
    if (!done)
      return Fail(oError,
                  "'" + widgetName +
                      "' refused the action (read-only, disabled, hidden or of another kind)");
    if (verb == "type") {
      if (auto* literal = dynamic_cast<QELFeaVidLiteral*>(widget);
          literal && !literal->GetInputError().IsEmpty())
        _out << "  refused: " << literal->GetInputError() << "\n";
    }
    PrintWindows();
    return true;
  }

 private:
  static bool Fail(std::string& oError, const std::string& iWhat) {
    oError = iWhat;
    return false;
  }

  void PrintNotification(ZORNotification* iNotification) {
    _out << "  notification " << KindOf(iNotification);
    if (auto* ui = dynamic_cast<QELFeaUINotification*>(iNotification))
      _out << " command=" << NameOf(ui->GetOriginatedCommand())
           << " frame=" << NameOf(ui->GetOriginatedFrame())
           << " widget=" << NameOf(ui->GetOriginatedWidget());
    _out << "\n";
  }

  void PrintWindows() {
    const auto& records = ZORDlgDriver::GetRecords();
    for (; _windowsSeen < records.size(); ++_windowsSeen) {
      const ZORDlgRecord& r = records[_windowsSeen];
      _out << "  window " << r.kind << " \"" << r.title << "\": " << r.text << "\n";
    }
  }

  // Every scalar attribute of the component and of the features it holds reports its writes.
  void WatchWrites(ZORSpecObject* iFeature) {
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

std::unique_ptr<ZORModel> LoadModel(const std::string& iPath) {
  std::string error;
  std::unique_ptr<ZORModel> model = ZORModel::Load(iPath, error);
  if (!model) std::cerr << "qelfea: " << error << "\n";
  return model;
}

int Show(const std::string& iModelPath, const ZORString& iPath) {
  std::unique_ptr<ZORModel> model = LoadModel(iModelPath);
  if (!model) return 1;
  Session session(*model, iPath, std::cout);
  std::string error;
  if (!session.Open(error)) {
    std::cerr << "qelfea: " << error << "\n";
    return 1;
  }
  session.Show();
  return 0;
}

int Run(const std::string& iModelPath, const ZORString& iPath, const std::string& iScriptPath) {
  std::ifstream script(iScriptPath);
  if (!script) {
    std::cerr << "qelfea: cannot read script " << iScriptPath << "\n";
    return 1;
  }
  std::unique_ptr<ZORModel> model = LoadModel(iModelPath);
  if (!model) return 1;
  Session session(*model, iPath, std::cout);
  std::string error;
  if (!session.Open(error)) {
    std::cerr << "qelfea: " << error << "\n";
    return 1;
  }
  std::string line;
  for (int number = 1; std::getline(script, line); ++number) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    if (!session.Perform(line.substr(first), error)) {
      std::cout.flush();
      std::cerr << "qelfea: " << iScriptPath << ":" << number << ": " << error << "\n";
      return 1;
    }
  }
  return 0;
}

int Usage() {
  std::cerr << "usage: qelfea\n"
               "       qelfea features [MODEL]\n"
               "       qelfea show [MODEL] [PATH]\n"
               "       qelfea run MODEL PATH SCRIPT\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    const std::string session = DefaultSessionPath(argv[0]);
    std::cout << "qelfea: session " << std::filesystem::path(session).filename().string()
              << " on the bundled example\n";
    return Run(DefaultModelPath(argv[0]), kDefaultPath, session);
  }
  const std::string& command = args[0];
  if (command == "features" && args.size() <= 2) {
    std::unique_ptr<ZORModel> model =
        LoadModel(args.size() > 1 ? args[1] : DefaultModelPath(argv[0]));
    if (!model) return 1;
    PrintModelFeatures(*model, std::cout);
    return 0;
  }
  if (command == "show" && args.size() <= 3)
    return Show(args.size() > 1 ? args[1] : DefaultModelPath(argv[0]),
                args.size() > 2 ? ZORString(args[2]) : ZORString(kDefaultPath));
  if (command == "run" && args.size() == 4) return Run(args[1], args[2], args[3]);
  return Usage();
}
