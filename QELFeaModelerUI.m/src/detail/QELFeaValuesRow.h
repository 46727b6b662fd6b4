// One attribute row of the values frame: everything the frame keeps about one created
// attribute (its widgets, nested frame or command, kind-specific state and callbacks). A row
// still being created owns what it placed, so dropping it undoes its creation.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "QELFeaConnections.h"
#include "QELFeaSmallVector.h"
#include "QELIFea.h"
#include "ZORBase.h"
#include "ZORFeature.h"
#include "ZORVid.h"

struct QELFeaValuesEditorKind;

struct QELFeaValuesRow {
  // How the principal widget shows the value: one entry of the editor-kind table per form.
  enum Form {
    NoForm,
    LiteralForm,
    CheckBoxForm,
    RadioForm,
    IntegerEditorForm,
    StringEditorForm,
    ComboForm,
    NestedForm,
    FormCount
  };

  // The parameter a double's literal shows, followed while the row lives.
  class ParameterWatch {
   public:
    ParameterWatch() = default;
    ParameterWatch(const ParameterWatch&) = delete;
    ParameterWatch& operator=(const ParameterWatch&) = delete;
    ParameterWatch(ParameterWatch&& ioOther) noexcept
        : _parm(std::move(ioOther._parm)), _cookie(std::exchange(ioOther._cookie, 0)) {}
    ParameterWatch& operator=(ParameterWatch&& ioOther) noexcept {
      if (this != &ioOther) {
        Stop();
        _parm = std::move(ioOther._parm);
        _cookie = std::exchange(ioOther._cookie, 0);
      }
      return *this;
    }
    ~ParameterWatch() { Stop(); }
    template <class Listener>
    void Start(ZORINveParm* ipParm, Listener iListener) {
      Stop();
      _parm = ipParm;
      if (_parm != NULL_var) _cookie = _parm->AddModifyListener(std::move(iListener));
    }
    void Stop() {
      if (_parm != NULL_var && _cookie) _parm->RemoveModifyListener(_cookie);
      _parm = NULL_var;
      _cookie = 0;
    }
    bool IsOn() const { return _parm != NULL_var; }

   private:
    ZORINveParm_var _parm;
    int _cookie = 0;
  };

  // What a row placed while it is being created: deleted with the row unless it was kept.
  class Placed {
   public:
    Placed() = default;
    Placed(const Placed&) = delete;
    Placed& operator=(const Placed&) = delete;
    Placed(Placed&& ioOther) noexcept
        : _commands(std::move(ioOther._commands)), _kept(std::exchange(ioOther._kept, false)) {}
    Placed& operator=(Placed&& ioOther) noexcept {
      if (this != &ioOther) {
        Discard();
        _commands = std::move(ioOther._commands);
        _kept = std::exchange(ioOther._kept, false);
      }
      return *this;
    }
    ~Placed() { Discard(); }
    void Add(ZORCommand* ipCommand) {
      if (ipCommand) _commands.push_back(ipCommand);
    }
    // The row was kept: what it placed belongs to the widget tree and the frame.
    void Keep() { _kept = true; }
    // The row is taken back: what it placed is its own again.
    void Unkeep() { _kept = false; }
    // Deletes what was placed, unless kept.
    void Discard() {
      if (_kept) return;
      while (!_commands.empty()) {
        ZORCommand* command = _commands.back();
        _commands.pop_back();
        ZORCommandDeletion(command);
      }
    }

   private:
    QELFeaSmallVector<ZORCommand*, 3> _commands;  // in placing order; deleted last first
    bool _kept = false;
  };

  // Members are ordered by size, so that a row wastes no padding: a large panel holds one per
  // attribute.
  // How the row shows and edits its value: its entry of the editor-kind table.
  const QELFeaValuesEditorKind* kind = nullptr;
  ZORString name;  // first-level attribute name
  ZORISpecAttrKey_var key;
  ZORVidWidget* widget = nullptr;  // principal widget
  // A nested frame (the principal widget) and, when it came through one, its command.
  QELIFeaFeatureEditingFrame* nested = nullptr;
  ZORStateCommand* command = nullptr;
  // Radio form: the first and second buttons.
  ZORVidCtlRadioButton* radio[2] = {nullptr, nullptr};
  // Combo: the 1-based enumeration position each line stands for.
  ZORRawCollint enumPositions;
  // The widgets registered under the name in the widget map, in registration order.
  using Widgets = QELFeaSmallVector<ZORVidWidget*, 2>;
  Widgets mapped;
  // The next row of the same attribute name (one row per creation), or kNoRow.
  static constexpr size_t kNoRow = static_cast<size_t>(-1);
  size_t nextSameName = kNoRow;
  // The row's number: its 1-based position among the rows, the callback index its callbacks
  // carry as client data.
  int number = 0;
  ZORTypeKind type = tk_unknown;
  // Position of the combined attribute whose optional value this row shows, or 0.
  int optional = 0;
  // The cookies of the row's callbacks as the frame's callback maps record them (the radio form
  // has two value-changed callbacks).
  int focusInCookie = 0, focusOutCookie = 0;
  int valueChangedCookies[2] = {0, 0};
  // Double: the literal is bound to the parameter (edits it itself); the parameter changed since
  // the literal last reported an edit.
  bool bound = false;
  bool parmChanged = false;

  // Declared last to first in the order a dropped row undoes itself: callbacks, parameter
  // watch, measure action, then what it placed.
  Placed placed;
  ZORVar<ZORVidAction> measure;  // the measure action of a length literal
  ParameterWatch watch;
  QELFeaConnections connections;

  QELFeaValuesRow() = default;
  QELFeaValuesRow(QELFeaValuesRow&&) noexcept = default;
  QELFeaValuesRow& operator=(QELFeaValuesRow&&) noexcept = default;
};
