// The edit history of a model: steps of recorded writes, undone and redone by swapping.
//
// Each entry keeps the state its write replaced; applying it exchanges that state with the
// model's, so the same call undoes and redoes. Values move in and out of entries (a column
// swaps its vector), so undoing a whole import costs no copy of the table.
#include <algorithm>
#include <cmath>

#include "ZORFeatureInternal.h"

// Keeps a model's recorded writes on two stacks and moves steps between them. A writer changes the
// model first, then calls a Record method, which finds the history through HistoryOf and wraps the
// replaced state in an entry. ZOREditHistory::Record adds that entry to the open group's step or
// pushes a step of its own; Push numbers and measures the step, Trim applies the limits, and
// listeners run last. Undo swaps a step's entries last to first and Redo first to last, because an
// entry fits only the model state its own write left. Meanwhile _replaying makes HistoryOf answer
// null, so replayed writes are not recorded.
struct ZOREditHistory::Step {
  std::string text;
  std::vector<std::unique_ptr<Entry>> entries;
  unsigned long long id = 0;      // the state the step leads to
  unsigned long long before = 0;  // the state it starts from
  size_t bytes = 0;

  // Adds capacities, not sizes, since the capacity is what stays allocated. The result changes
  // when entries swap, so Undo and Redo measure the step again.
  size_t Measure() const {
    size_t n = sizeof(Step) + text.capacity() + entries.capacity() * sizeof(void*);
    for (const auto& e : entries) n += e->GetBytes();
    return n;
  }
};

namespace {
// Bytes a string keeps on the heap beyond its object.
size_t HeapBytes(const std::string& iText) {
  // Up to 15 characters are taken to fit inside the string object and cost nothing here. A
  // capacity of 30 counts 31 bytes, the extra one for the terminator.
  return iText.capacity() > 15 ? iText.capacity() + 1 : 0;
}

// Accepts a feature or a parameter, told apart by the implementation object behind the interface.
// A parameter answers its owner, which may be null, so callers check the result.
ZORSpecObject* FeatureOf(ZORBaseUnknown* iObject) {
  if (!iObject) return nullptr;
  ZORBaseUnknown* impl = iObject->GetImpl();
  if (auto* feature = dynamic_cast<ZORSpecObject*>(impl)) return feature;
  if (auto* parm = dynamic_cast<ZORNveParmImpl*>(impl)) return parm->GetOwner();
  return nullptr;
}

ZOREditHistory* HistoryOf(const ZORSpecObject* iFeature) {
  if (!iFeature || !iFeature->GetCatalog()) return nullptr;
  ZOREditHistory* history = iFeature->GetCatalog()->GetEditHistory();
  // Null during a replay as well as without a history: the Record methods below all rely on this
  // one test to stay silent while entries are swapped.
  return history && history->IsRecording() ? history : nullptr;
}

// Lists at most ten numbers so that a large deletion keeps a short description: 12 rows give the
// first ten, then " and 2 more".
std::string JoinRows(const std::vector<int>& iRows) {
  std::string text;
  const size_t shown = std::min<size_t>(iRows.size(), 10);
  for (size_t i = 0; i < shown; ++i) text += (i ? ", " : "") + std::to_string(iRows[i]);
  if (iRows.size() > shown) text += " and " + std::to_string(iRows.size() - shown) + " more";
  return text;
}
}  // namespace

// =============================================================================================
ZOREditHistory* ZOREditHistory::Of(ZORBaseUnknown* iObject) {
  ZORSpecObject* feature = FeatureOf(iObject);
  return feature && feature->GetCatalog() ? feature->GetCatalog()->GetEditHistory() : nullptr;
}

// The constructor and destructor are defined here because the header only declares Step, and
// destroying a unique_ptr to it needs the complete type.
ZOREditHistory::ZOREditHistory() = default;
ZOREditHistory::~ZOREditHistory() = default;

bool ZOREditHistory::CanUndo() const {
  // While a group is open its writes sit in _open and not yet in _undo. Undoing then would swap an
  // older step underneath newer writes, so both directions wait for the group to close.
  return !_undo.empty() && _depth == 0;
}
bool ZOREditHistory::CanRedo() const {
  return !_redo.empty() && _depth == 0;
}
std::string ZOREditHistory::GetUndoText() const {
  return _undo.empty() ? std::string() : _undo.back()->text;
}
std::string ZOREditHistory::GetRedoText() const {
  return _redo.empty() ? std::string() : _redo.back()->text;
}
size_t ZOREditHistory::GetUndoCount() const {
  return _undo.size();
}
size_t ZOREditHistory::GetRedoCount() const {
  return _redo.size();
}
size_t ZOREditHistory::GetBytes() const {
  return _bytes;
}
unsigned long long ZOREditHistory::GetStateId() const {
  // The state is the one the newest applied step led to. With none applied, it is the one the last
  // undone step started from: after steps 1 and 2, one undo gives 1, and a second gives 0, the
  // "before" of step 1. Reading "before" also works when older steps were trimmed: with step 1
  // dropped, undoing 3 and 2 gives 1.
  return _undo.empty() ? (_redo.empty() ? 0 : _redo.back()->before) : _undo.back()->id;
}

void ZOREditHistory::SetLimits(size_t iMaxSteps, size_t iMaxBytes) {
  // At least one step is kept, in line with Trim, which leaves the newest one. A byte limit of 0
  // is accepted and leaves just that step.
  _maxSteps = std::max<size_t>(iMaxSteps, 1);
  _maxBytes = iMaxBytes;
  Trim();
}

// Listeners are not told, and an open group is left alone: its writes still become a step when it
// closes.
void ZOREditHistory::Clear() {
  // Entries may hold the last reference to features: move them out before they go.
  auto undo = std::move(_undo);
  auto redo = std::move(_redo);
  _undo.clear();
  _redo.clear();
  _bytes = 0;
}

bool ZOREditHistory::Undo(std::string* oText) {
  if (!CanUndo()) return false;
  std::unique_ptr<Step> step = std::move(_undo.back());
  _undo.pop_back();
  std::vector<ZOREditChange> changes;
  // Swapping can set off further writes in the model, which must not be recorded as new edits or
  // clear the redo steps.
  _replaying = true;
  // Last write first, so that each entry finds the model as its own write left it. If a step set a
  // cell in row 5 and then deleted row 2, the row must be back before the cell's row number is
  // right again.
  for (auto e = step->entries.rbegin(); e != step->entries.rend(); ++e) {
    (*e)->Swap();
    (*e)->ListChanges(changes);
  }
  _replaying = false;
  // The entries now hold the other state, so their size may differ. Undoing a write that filled an
  // empty column with 1,000 values moves at least 8,000 bytes of doubles into the step. The old
  // figure is subtracted before the new one is stored, to keep _bytes the sum over both stacks.
  _bytes -= step->bytes;
  step->bytes = step->Measure();
  _bytes += step->bytes;
  if (oText) *oText = step->text;
  _redo.push_back(std::move(step));
  // Runs once the step is on its new stack and _replaying is off, so listeners see the final
  // counts, texts and state number.
  Notify(Event::Undone, changes);
  return true;
}

bool ZOREditHistory::Redo(std::string* oText) {
  if (!CanRedo()) return false;
  std::unique_ptr<Step> step = std::move(_redo.back());
  _redo.pop_back();
  std::vector<ZOREditChange> changes;
  _replaying = true;
  // First write first, the reverse of Undo, for the same reason: each entry needs the state that
  // preceded its write.
  for (auto& e : step->entries) {
    e->Swap();
    e->ListChanges(changes);
  }
  _replaying = false;
  _bytes -= step->bytes;
  step->bytes = step->Measure();
  _bytes += step->bytes;
  if (oText) *oText = step->text;
  _undo.push_back(std::move(step));
  // The step may have grown with the swap. Trim never drops the newest step, which is this one, so
  // the features listed in the changes are still held by its entries when listeners run.
  Trim();
  Notify(Event::Redone, changes);
  return true;
}

int ZOREditHistory::AddListener(Listener iListener) {
  _listeners.emplace_back(_nextCookie, std::move(iListener));
  // Cookies start at 1 and are not reused, so a stale cookie cannot remove a later listener.
  return _nextCookie++;
}

void ZOREditHistory::RemoveListener(int iCookie) {
  std::erase_if(_listeners, [&](const auto& l) { return l.first == iCookie; });
}

void ZOREditHistory::Notify(Event iEvent, const std::vector<ZOREditChange>& iChanges) {
  // A listener may remove listeners: run a snapshot of the cookies.
  std::vector<int> cookies;
  // Each cookie is looked up again before its call: a listener removed by an earlier one is
  // skipped, and one added during the round waits for the next event.
  for (const auto& l : _listeners) cookies.push_back(l.first);
  for (int cookie : cookies)
    for (const auto& l : _listeners)
      if (l.first == cookie) {
        // The call runs on a copy, because the listener may remove itself or add others, which can
        // destroy or move the stored function while it runs. The break then leaves the loop before
        // its iterators are used again.
        Listener call = l.second;
        call(iEvent, iChanges);
        break;
      }
}

void ZOREditHistory::OpenGroup(const std::string& iText) {
  // Openings during a replay are not counted, and CloseGroup ignores closings then too, so the
  // depth stays balanced.
  if (_replaying) return;
  if (_depth++ == 0) {
    _open = std::make_unique<Step>();
    _open->text = iText;
  } else if (_open->text.empty()) {
    // An inner group's text names the step only when the outer groups gave none.
    _open->text = iText;
  }
}

void ZOREditHistory::CloseGroup() {
  if (_replaying || _depth == 0) return;
  if (--_depth > 0) return;
  // The step leaves _open with the depth already at 0, so a listener called by Push may undo or
  // open a new group. A step without entries is dropped here, with no event and the redo steps
  // untouched.
  std::unique_ptr<Step> step = std::move(_open);
  if (!step || step->entries.empty()) return;
  Push(std::move(*step));
}

void ZOREditHistory::Record(std::unique_ptr<Entry> iEntry, std::string iText) {
  if (_replaying || !iEntry) return;
  // The undone steps start from a state this write has just left, so they no longer fit the model.
  // They go at the first recorded write, not when a group opens, so that an empty group loses
  // nothing.
  if (!_redo.empty()) {
    auto redo = std::move(_redo);  // may hold the last references to features
    _redo.clear();
    for (const auto& s : redo) _bytes -= s->bytes;
  }
  // Entries of an open group are neither counted in _bytes nor announced until the group closes;
  // Push then handles them as one step.
  if (_depth > 0) {
    if (_open->text.empty()) _open->text = std::move(iText);
    _open->entries.push_back(std::move(iEntry));
    return;
  }
  Step step;
  step.text = std::move(iText);
  step.entries.push_back(std::move(iEntry));
  Push(std::move(step));
}

void ZOREditHistory::Push(Step&& iStep) {
  auto step = std::make_unique<Step>(std::move(iStep));
  // Must be read before the step joins _undo, since GetStateId would otherwise answer the new
  // step's own number.
  step->before = GetStateId();
  step->id = _nextId++;
  step->bytes = step->Measure();
  _bytes += step->bytes;
  _undo.push_back(std::move(step));
  Trim();
  Notify(Event::Recorded, {});
}

// Drops the oldest applied steps until both limits hold or one step is left. With a limit of 3 and
// 5 steps, drop ends at 2. Redo steps are never dropped here, though their bytes count in _bytes.
void ZOREditHistory::Trim() {
  size_t drop = 0;
  size_t bytes = _bytes;
  // The newest step stays, even alone above the bound.
  while (drop + 1 < _undo.size() && (_undo.size() - drop > _maxSteps || bytes > _maxBytes))
    bytes -= _undo[drop++]->bytes;
  if (drop == 0) return;
  // The steps are moved out first and destroyed when the method ends, after _undo and _bytes are
  // up to date: letting go of the last reference to a feature runs its destructor.
  std::vector<std::unique_ptr<Step>> dropped(std::make_move_iterator(_undo.begin()),
                                             std::make_move_iterator(_undo.begin() + drop));
  _undo.erase(_undo.begin(), _undo.begin() + drop);
  _bytes = bytes;
}

// =============================================================================================
ZOREditGroup::ZOREditGroup(ZORBaseUnknown* iObject, const std::string& iText)
    : ZOREditGroup(ZOREditHistory::Of(iObject), iText) {}

// Whether the group counts is decided once, here: a group made during a replay stays inert for its
// whole life. The pointer is not owning, so the history must outlive the group.
ZOREditGroup::ZOREditGroup(ZOREditHistory* iHistory, const std::string& iText)
    : _history(iHistory && iHistory->IsRecording() ? iHistory : nullptr) {
  if (_history) _history->OpenGroup(iText);
}

ZOREditGroup::~ZOREditGroup() {
  // Closing the outermost group runs the listeners inside this destructor, which is noexcept by
  // default, so a listener must not throw.
  if (_history) _history->CloseGroup();
}

std::string ZOREditImportText(const std::string& iPath, ZORBaseUnknown* iTable) {
  // Keeps what follows the last '/': "data/elastic.xlsx" gives "Import elastic.xlsx". A path
  // without one is used whole.
  const size_t slash = iPath.find_last_of('/');
  std::string text = "Import " + (slash == std::string::npos ? iPath : iPath.substr(slash + 1));
  if (ZORSpecObject* table = FeatureOf(iTable)) text += " into " + table->GetNameRef().str();
  return text;
}

ZOREditHistory& ZORFeatureCatalog::EnableEditHistory() {
  // Later calls answer the same history and keep its steps.
  if (!_history) _history = std::make_unique<ZOREditHistory>();
  return *_history;
}

// =============================================================================================
// Parameter values.
namespace {
// Keeps a parameter's other number and text. The handle keeps the parameter alive as long as the
// step exists; a parameter without an owner swaps but reports no change.
class ParmEntry : public ZOREditHistory::Entry {
 public:
  ParmEntry(ZORNveParmImpl* iParm, double iNumber, std::unique_ptr<std::string> iText)
      : _parm(iParm), _number(iNumber), _text(std::move(iText)) {}
  void Swap() override { _parm->SwapValue(_number, _text); }
  size_t GetBytes() const override {
    return sizeof(*this) + (_text ? sizeof(std::string) + HeapBytes(*_text) : 0);
  }
  void ListChanges(std::vector<ZOREditChange>& oChanges) const override {
    if (ZORSpecObject* owner = _parm->GetOwner())
      oChanges.push_back({owner, ZORString(_parm->GetName().str())});
  }

 private:
  ZORVar<ZORNveParmImpl> _parm;
  double _number;
  std::unique_ptr<std::string> _text;
};

// "Pressure = 0.25 MPa", "Direction = Normal to face", "Label = "top"".
std::string DescribeParm(const ZORNveParmImpl& iParm) {
  std::string text = iParm.GetName().str() + " = ";
  ZORSpecObject* owner = iParm.GetOwner();
  switch (iParm.GetFamily()) {
    case ZORNveTypeImpl::String:
      return text + "\"" + iParm.GetText() + "\"";
    case ZORNveTypeImpl::Boolean:
      return text + iParm.Show().str();
    case ZORNveTypeImpl::Integer: {
      const int value = static_cast<int>(iParm.GetValue());
      if (owner)
        if (ZORISpecAttrKey_var key = owner->GetAttrKey(ZORString(iParm.GetName().str())))
          if (ZORIEnumere_var e = key->GetEnumeration()) {
            // Choices are numbered from 1, so 0 or a number past the end reads as "none" instead
            // of indexing outside the list.
            if (value >= 1 && value <= e->GetSize()) return text + e->GetValueTexts()[value].str();
            return text + "none";
          }
      return text + std::to_string(value);
    }
    case ZORNveTypeImpl::Real: {
      ZORINveMagnitude_var magnitude = iParm.GetType()->GetMagnitude();
      ZORINveUnit_var unit =
          magnitude ? magnitude->GetCurrentUnit(ZORParmDictionary::GetScaleOfObject(owner))
                    : nullptr;
      // The stored value is SI; it is shown in the unit current for the model's scale at the time
      // of the write. The text is kept as built, so a later change of unit does not alter it.
      const double value = unit ? unit->Convert(iParm.GetValue()) : iParm.GetValue();
      return text +
             ZORNveNumbersDisplay::DoubleToStringForceUnit(
                 value, unit.get(), ZORNveNumbersDisplay::DropTrailingZeros, true, magnitude.get())
                 .str();
    }
  }
  return text;
}
}  // namespace

ZOREditHistory* ZORNveParmImpl::RecordingHistory() const {
  return HistoryOf(GetOwner());
}

void ZORNveParmImpl::RecordChange(ZOREditHistory* iHistory, double iOldNumber,
                                  std::unique_ptr<std::string> iOldText) {
  iHistory->Record(std::make_unique<ParmEntry>(this, iOldNumber, std::move(iOldText)),
                   DescribeParm(*this));
}

void ZORNveParmImpl::SwapValue(double& ioNumber, std::unique_ptr<std::string>& ioText) {
  std::swap(_number, ioNumber);
  std::swap(_text, ioText);
  // Runs after both fields are exchanged, so that whatever reacts to the change reads a matching
  // number and text.
  Changed();
}

// =============================================================================================
// Features: names, held and referenced objects, string lists, appended list elements.
class ZORFeatureEdit {
 public:
  class Rename : public ZOREditHistory::Entry {
   public:
    Rename(ZORSpecObject* iFeature, ZORUnicodeString iName)
        : _feature(iFeature), _name(std::move(iName)) {}
    // Writes the name directly, without the checks of SetAlias.
    void Swap() override { std::swap(_feature->_name, _name); }
    size_t GetBytes() const override { return sizeof(*this) + HeapBytes(_name.str()); }
    void ListChanges(std::vector<ZOREditChange>& oChanges) const override {
      oChanges.push_back({_feature.get(), "Alias"});
    }

   private:
    ZORVar<ZORSpecObject> _feature;
    ZORUnicodeString _name;
  };

  // An entry that changes one attribute of a feature.
  class AttrEntry : public ZOREditHistory::Entry {
   public:
    AttrEntry(ZORSpecObject* iFeature, ZORString iAttr)
        : _feature(iFeature), _attr(std::move(iAttr)) {}
    void ListChanges(std::vector<ZOREditChange>& oChanges) const override {
      oChanges.push_back({_feature.get(), _attr});
    }

   protected:
    size_t AttrBytes() const { return HeapBytes(_attr.str()); }
    ZORVar<ZORSpecObject> _feature;
    ZORString _attr;
  };

  // Keeps what an attribute held or referred to. An owned object stays alive in the entry while it
  // is out of the model; a referenced one is kept by a weak link.
  class HeldObject : public AttrEntry {
   public:
    HeldObject(ZORSpecObject* iFeature, ZORString iAttr, ZORVar<ZORSpecObject> iOwned,
               ZORBaseUnknown_WR iReferenced)
        : AttrEntry(iFeature, std::move(iAttr)),
          _owned(std::move(iOwned)),
          _referenced(std::move(iReferenced)) {}
    void Swap() override {
      ZORSpecObject::Attr* a = _feature->FindAttr(_attr);
      if (!a) return;
      // These local handles keep the current object alive while the attribute is overwritten, and
      // become the entry's state at the end.
      ZORVar<ZORSpecObject> owned = a->owned;
      ZORBaseUnknown_WR referenced = a->referenced;
      // An object that stays in place is not disowned. A replaced one leaves its father before the
      // other is adopted.
      if (owned && owned.get() != _owned.get()) _feature->Disown(owned.get());
      a->owned = _owned;
      a->referenced = _referenced;
      if (_owned) _feature->Adopt(_owned.get());
      _owned = owned;
      _referenced = referenced;
    }
    size_t GetBytes() const override { return sizeof(*this) + AttrBytes(); }

   private:
    ZORVar<ZORSpecObject> _owned;  // held: its father is the feature while it is in place
    ZORBaseUnknown_WR _referenced;
  };

  class Strings : public AttrEntry {
   public:
    Strings(ZORSpecObject* iFeature, ZORString iAttr, std::vector<ZORString> iValues)
        : AttrEntry(iFeature, std::move(iAttr)), _values(std::move(iValues)) {}
    void Swap() override {
      if (ZORSpecObject::Attr* a = _feature->FindAttr(_attr); a && a->list)
        std::swap(a->list->strings, _values);
    }
    size_t GetBytes() const override {
      size_t n = sizeof(*this) + _values.capacity() * sizeof(ZORString);
      for (const ZORString& v : _values) n += HeapBytes(v.str());
      return n;
    }

   private:
    std::vector<ZORString> _values;
  };

  // An element appended to a list: undo takes it out (kept here), redo puts it back.
  class Appended : public AttrEntry {
   public:
    Appended(ZORSpecObject* iFeature, ZORString iAttr) : AttrEntry(iFeature, std::move(iAttr)) {}
    void Swap() override {
      ZORSpecObject::Attr* a = _feature->FindAttr(_attr);
      if (!a || !a->list) return;
      auto& objects = a->list->objects;
      // A null _removed means the element is in the list, as it is when the entry is recorded.
      // Taking out the last element is right because undo has already taken back whatever was
      // appended later.
      if (_removed) {
        objects.push_back(_removed);
        _feature->Adopt(_removed.get());
        _removed = nullptr;
      } else if (!objects.empty()) {
        // Held before it is popped, since the list may have the last reference and Disown still
        // needs the object.
        _removed = objects.back();
        objects.pop_back();
        _feature->Disown(_removed.get());
      }
    }
    size_t GetBytes() const override { return sizeof(*this) + AttrBytes(); }

   private:
    ZORVar<ZORSpecObject> _removed;
  };

  static ZOREditHistory* History(const ZORSpecObject* iFeature) { return HistoryOf(iFeature); }
  static ZORSpecObject::Attr* Find(const ZORSpecObject* iFeature, const ZORString& iName) {
    return iFeature->FindAttr(iName);
  }
};

void ZORSpecObject::RecordRename(const ZORUnicodeString& iOldName) {
  if (ZOREditHistory* h = HistoryOf(this))
    h->Record(std::make_unique<ZORFeatureEdit::Rename>(this, iOldName),
              "Rename " + iOldName.str() + " to " + _name.str());
}

void ZORSpecObject::RecordHeldObject(const ZORString& iAttr, ZORVar<ZORSpecObject> iOwned,
                                     ZORBaseUnknown_WR iReferenced) {
  if (ZOREditHistory* h = HistoryOf(this)) {
    // The attribute has been written already, so this reads the new object for the description;
    // none there gives "none".
    ZORISpecObject_var now;
    GetSpecObject(iAttr, now);
    std::string text = iAttr.str() + " of " + _name.str() + " = " +
                       (now ? now->GetName().str() : std::string("none"));
    h->Record(std::make_unique<ZORFeatureEdit::HeldObject>(this, iAttr, std::move(iOwned),
                                                           std::move(iReferenced)),
              std::move(text));
  }
}

void ZORSpecObject::RecordStrings(const ZORString& iAttr, std::vector<ZORString> iOld) {
  if (ZOREditHistory* h = HistoryOf(this))
    h->Record(std::make_unique<ZORFeatureEdit::Strings>(this, iAttr, std::move(iOld)),
              "Set " + iAttr.str() + " of " + _name.str());
}

void ZORSpecObject::RecordAppended(const ZORString& iAttr, const ZORSpecObject& iObject) {
  if (ZOREditHistory* h = HistoryOf(this))
    h->Record(std::make_unique<ZORFeatureEdit::Appended>(this, iAttr),
              "Add " + iObject._name.str() + " to " + _name.str());
}

bool ZORSpecObject::IsRecordingEdits() const {
  return HistoryOf(this) != nullptr;
}

bool ZORSpecObject::IsReplayingEdits() const {
  // Asks the catalog directly, since HistoryOf answers null during a replay. Without a history,
  // both this and IsRecordingEdits are false.
  ZOREditHistory* h = _catalog ? _catalog->GetEditHistory() : nullptr;
  return h && h->IsReplaying();
}

// =============================================================================================
// Tables: one cell, whole columns, deleted rows.
class ZORTableEdit {
 public:
  using Table = ZORBCTableComponent;

  // One cell set: its value and the column's length before (a cell past the end pads the
  // column with empty cells, which the swap takes away again).
  class Cell : public ZOREditHistory::Entry {
   public:
    Cell(Table* iTable, int iColumn, int iRow, size_t iSize, double iValue)
        : _table(iTable), _column(iColumn), _row(iRow), _size(iSize), _value(iValue) {}
    // Setting row 6 of a 3-value column padded it to 6, and the entry keeps size 3. Undo reads row
    // 6, cuts the column to 3 and keeps size 6 with that value; redo finds 3 values, pads rows 4
    // and 5 with empty cells and writes row 6 again. Rows count from 1, so _row must be at least
    // 1.
    void Swap() override {
      Table::Column* c = _table->GetColumn(_column);
      if (!c) return;
      const size_t size = c->values.size();
      // Read before the resize, which may cut this row off.
      const double value =
          static_cast<size_t>(_row) <= size ? c->values[_row - 1] : ZOREmptyCellValue;
      c->values.resize(_size, ZOREmptyCellValue);
      if (static_cast<size_t>(_row) <= _size) c->values[_row - 1] = _value;
      _size = size;
      _value = value;
    }
    size_t GetBytes() const override { return sizeof(*this); }
    void ListChanges(std::vector<ZOREditChange>& oChanges) const override {
      oChanges.push_back({_table.get(), "_All"});
    }

   private:
    ZORVar<Table> _table;
    int _column, _row;
    size_t _size;
    double _value;
  };

  // Whole columns replaced (a column set, a cleared table, values appended).
  class Columns : public ZOREditHistory::Entry {
   public:
    Columns(Table* iTable, std::vector<std::pair<int, std::vector<double>>> iColumns)
        : _table(iTable), _columns(std::move(iColumns)) {}
    // Exchanges the vectors themselves, so the cost does not depend on the number of rows. A
    // column number the table does not know is skipped and its values stay in the entry.
    void Swap() override {
      for (auto& [column, values] : _columns)
        if (Table::Column* c = _table->GetColumn(column)) std::swap(c->values, values);
    }
    size_t GetBytes() const override {
      size_t n = sizeof(*this) + _columns.capacity() * sizeof(_columns[0]);
      for (const auto& c : _columns) n += c.second.capacity() * sizeof(double);
      return n;
    }
    void ListChanges(std::vector<ZOREditChange>& oChanges) const override {
      oChanges.push_back({_table.get(), "_All"});
    }

   private:
    ZORVar<Table> _table;
    std::vector<std::pair<int, std::vector<double>>> _columns;
  };

  // Rows deleted: the rows (ascending) and, per column, the values they held; undo puts them
  // back in place, redo takes them out again.
  class Rows : public ZOREditHistory::Entry {
   public:
    Rows(Table* iTable, std::vector<int> iRows, std::vector<std::vector<double>> iValues)
        : _table(iTable), _rows(std::move(iRows)), _values(std::move(iValues)) {}
    // With rows 2 and 4 deleted from 10, 20, 30, 40, the column holds 10, 30 and the entry 20, 40.
    // Undo copies 10, puts 20 at row 2, copies 30, puts 40 at row 4. Redo splits them again.
    void Swap() override {
      for (size_t ci = 0; ci < _table->_columns.size() && ci < _values.size(); ++ci) {
        std::vector<double>& column = _table->_columns[ci].values;
        std::vector<double>& kept = _values[ci];
        if (_deleted) {  // put back: merge the kept values at their rows
          std::vector<double> merged;
          merged.reserve(column.size() + kept.size());
          size_t from = 0, k = 0;
          for (int r : _rows) {
            // A column shorter than the table kept fewer values than there are rows in the list;
            // the rows are ascending, so the missing ones are the last.
            if (k >= kept.size()) break;
            while (merged.size() + 1 < static_cast<size_t>(r) && from < column.size())
              merged.push_back(column[from++]);
            merged.push_back(kept[k++]);
          }
          merged.insert(merged.end(), column.begin() + from, column.end());
          column.swap(merged);
          // Emptied so that the next redo, which appends to it, starts from nothing.
          kept.clear();
        } else {  // take out again
          size_t out = 0, next = 0;
          for (size_t r = 1; r <= column.size(); ++r) {
            // Needs strictly ascending rows: next moves on only at a match, so a repeated or
            // smaller number would block the ones after it.
            if (next < _rows.size() && static_cast<size_t>(_rows[next]) == r) {
              kept.push_back(column[r - 1]);
              ++next;
            } else {
              // Compacts in place: out never passes the value being read, so nothing unread is
              // overwritten.
              column[out++] = column[r - 1];
            }
          }
          column.resize(out);
        }
      }
      // Turned once after the loop, so that every column goes the same way.
      _deleted = !_deleted;
    }
    size_t GetBytes() const override {
      size_t n = sizeof(*this) + _rows.capacity() * sizeof(int);
      for (const auto& v : _values) n += sizeof(v) + v.capacity() * sizeof(double);
      return n;
    }
    void ListChanges(std::vector<ZOREditChange>& oChanges) const override {
      oChanges.push_back({_table.get(), "_All"});
    }

   private:
    ZORVar<Table> _table;
    std::vector<int> _rows;
    std::vector<std::vector<double>> _values;
    bool _deleted = true;
  };

  // A copy of a row inserted below it: per column the length before (a column shorter than
  // the row was padded instead). Undo takes the copy (or the padding) out, redo puts it back.
  class RowCopy : public ZOREditHistory::Entry {
   public:
    RowCopy(Table* iTable, int iRow, std::vector<size_t> iOldSizes)
        : _table(iTable), _row(static_cast<size_t>(iRow)), _oldSizes(std::move(iOldSizes)) {}
    void Swap() override {
      for (size_t ci = 0; ci < _table->_columns.size() && ci < _oldSizes.size(); ++ci) {
        std::vector<double>& column = _table->_columns[ci].values;
        const size_t old = _oldSizes[ci];
        // For row 3, a column that had 2 values was padded to 4, so undo cuts it back to 2 and
        // redo pads it again. One that had 5 got the copy at index 3, which is row 4: undo erases
        // it, and redo copies row 3 there again.
        if (old < _row)
          column.resize(_inserted ? old : _row + 1, ZOREmptyCellValue);
        else if (_inserted && column.size() > _row)
          column.erase(column.begin() + static_cast<std::ptrdiff_t>(_row));
        else if (!_inserted && column.size() >= _row)
          column.insert(column.begin() + static_cast<std::ptrdiff_t>(_row), column[_row - 1]);
      }
      _inserted = !_inserted;
    }
    size_t GetBytes() const override {
      return sizeof(*this) + _oldSizes.capacity() * sizeof(size_t);
    }
    void ListChanges(std::vector<ZOREditChange>& oChanges) const override {
      oChanges.push_back({_table.get(), "_All"});
    }

   private:
    ZORVar<Table> _table;
    size_t _row;
    std::vector<size_t> _oldSizes;
    bool _inserted = true;
  };
};

bool ZORBCTableComponent::RecordCell(int iColumn, int iRow, size_t iOldSize, double iOldValue) {
  ZOREditHistory* h = HistoryOf(this);
  // Answers before any text is built, so an unrecorded write costs little; the result tells the
  // caller whether an entry was made.
  if (!h) return false;
  const Column* c = GetColumn(iColumn);
  std::string value = c && static_cast<size_t>(iRow) <= c->values.size()
                          ? ToText(*c, c->values[iRow - 1])
                          : std::string();
  // The unit is added only to a value, so that an emptied cell still reads "empty" in the
  // description.
  if (c && c->unit && !value.empty()) value += " " + c->unitText.str();
  h->Record(std::make_unique<ZORTableEdit::Cell>(this, iColumn, iRow, iOldSize, iOldValue),
            GetName().str() + " row " + std::to_string(iRow) + ", " +
                (c ? c->name.str() : std::string()) + " = " + (value.empty() ? "empty" : value));
  return true;
}

void ZORBCTableComponent::RecordColumns(std::vector<std::pair<int, std::vector<double>>> iOld,
                                        const std::string& iText) {
  if (ZOREditHistory* h = HistoryOf(this))
    h->Record(std::make_unique<ZORTableEdit::Columns>(this, std::move(iOld)), iText);
}

void ZORBCTableComponent::RecordInsertedRow(int iRow, std::vector<size_t> iOldSizes) {
  if (ZOREditHistory* h = HistoryOf(this))
    h->Record(std::make_unique<ZORTableEdit::RowCopy>(this, iRow, std::move(iOldSizes)),
              "Add row " + std::to_string(iRow + 1) + " of " + GetName().str());
}

void ZORBCTableComponent::RecordDeletedRows(std::vector<int> iRows,
                                            std::vector<std::vector<double>> iValues) {
  if (ZOREditHistory* h = HistoryOf(this)) {
    // Built before iRows is moved into the entry, which leaves nothing to list.
    std::string text = (iRows.size() == 1 ? "Delete row " : "Delete rows ") + JoinRows(iRows);
    h->Record(std::make_unique<ZORTableEdit::Rows>(this, std::move(iRows), std::move(iValues)),
              std::move(text));
  }
}
