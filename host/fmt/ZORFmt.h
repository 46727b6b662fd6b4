// Host table-view toolkit: list models, table views, view configurations, event arguments.
//
// List models of reference-counted items, table views whose columns read and write the items' named
// properties, view configurations over the catalogs, and the event arguments a view hands to its
// handlers.
//
// A list model holds its items in display order (one reference each). A table view shows a
// model: each column is bound to a property of the items ("Id", "Column1", ...), read and
// written by name through the property introspection of ZORVid.h. A view reads only the rows
// of its screen, so opening or updating a view of 100,000 rows costs a screen, not a table.
//
// Handlers (context-menu request, item event, selection, menu entries) are members of a
// target that the view holds weakly: a destroyed target is skipped.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZORBase.h"
#include "ZORFeature.h"
#include "ZORVid.h"

class ZORFmtVidListModel;
class ZORFmtVidCtlTableView;

// Validity mark of a cell, or of a whole row under the empty column name.
enum ZORFmtListCellValidity : int {
  ZORFmtListCellValid = 0,
  ZORFmtListCellWarning = 1,
  ZORFmtListCellInvalid = 2,
};

// ---------------------------------------------------------------------------------------------
// Configuration by name: settings (resource catalog) and texts (message catalog) of that name.
class ZORFmtVidCfg {
 public:
  explicit ZORFmtVidCfg(const ZORString& iName = ZORString()) : _name(iName) {}
  const ZORString& GetName() const { return _name; }
  // S_OK with the setting's value; E_FAIL, oValue unchanged, when it is not defined.
  HRESULT GetResource(const ZORString& iKey, ZORString& oValue) const;
  // S_OK with the text; E_FAIL, oText unchanged, when it is not defined or empty.
  HRESULT GetNLSText(const ZORString& iKey, ZORUnicodeString& oText) const;
  // The label of a menu entry: the text "<entry>.Label" of this configuration, else of the
  // toolkit's own catalog "ZORFmtVidCtlTableView", else the entry name itself.
  ZORUnicodeString GetMenuLabel(const ZORString& iEntryName) const;

 private:
  ZORString _name;
};

// ---------------------------------------------------------------------------------------------
// Event arguments: the item concerned (a model element), the view column name ("Index",
// "Column2"...) and the view.
class ZORFmtAdvEventArgs : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORFmtAdvEventArgs)
 public:
  ZORFmtAdvEventArgs(ZORBaseUnknown* iItem, const ZORString& iColumnName,
                     ZORFmtVidCtlTableView* iView);
  ZORBaseUnknown* GetItem() const { return _item.get(); }
  const ZORString& GetColumnName() const { return _columnName; }
  // Null once the view is gone.
  ZORFmtVidCtlTableView* GetView() const;

 private:
  ZORBaseUnknown_var _item;
  ZORString _columnName;
  ZORBaseUnknown_WR _view;
};
ZOR_DECLARE_VAR(ZORFmtAdvEventArgs)

// Arguments of an item event: one advanced argument per edited cell (1-based).
class ZORFmtCompoundEventArgs : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORFmtCompoundEventArgs)
 public:
  ZORFmtCompoundEventArgs() = default;
  void Append(ZORFmtAdvEventArgs* iArgs) { _args.emplace_back(iArgs); }
  int GetCount() const { return static_cast<int>(_args.size()); }
  // Null outside 1..GetCount().
  ZORFmtAdvEventArgs* GetAdvancedArgs(int iPosition = 1) const;

 private:
  std::vector<ZORFmtAdvEventArgs_var> _args;
};
ZOR_DECLARE_VAR(ZORFmtCompoundEventArgs)

// ---------------------------------------------------------------------------------------------
// Base of model items. An item has its number in the model's own numbering (set by
// ZORFmtVidListModel::RenumberItems), optional validity marks, and announces changes of its
// properties to the model it belongs to, which tells its views.
class ZORFmtVidTableItemBase : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORFmtVidTableItemBase)
 public:
  // iParent: the item above this one in a tree (null in a list); iEditable: the user may edit
  // the item's cells; iItemNumber: its number until the model renumbers it.
  ZORFmtVidTableItemBase(ZORFmtVidTableItemBase* iParent, unsigned char iEditable, int iItemNumber);
  ~ZORFmtVidTableItemBase() override;

  ZORFmtVidTableItemBase* GetParentItem() const { return _parent; }
  unsigned char IsEditable() const { return _editable; }
  int GetItemNumber() const { return _itemNumber; }
  void SetItemNumber(int iNumber) { _itemNumber = iNumber; }

  // Validity of a cell (column name) or of the row (empty name); valid when never set.
  ZORFmtListCellValidity GetCellValidity(const ZORString& iColumnName) const;
  void SetCellValidity(const ZORString& iColumnName, ZORFmtListCellValidity iValidity);

  // The property meta-class of the item's class: the one made by the builder
  // "<class>SYPMetaClassBuilder" of the class or of its nearest meta-parent that has one;
  // built once per class. Null when none has a builder.
  const ZORVidPropertyMetaClass* GetPropertyMetaClass() const;

 protected:
  // Tells the model (and so its views) that the property iName changed.
  void NotifyPropertyChanged(const ZORString& iName);

 private:
  friend class ZORFmtVidListModel;
  ZORFmtVidTableItemBase* _parent;
  ZORFmtVidListModel* _model = nullptr;  // the model holding the item, cleared when it lets go
  unsigned long long _lastUse = 0;       // the model's clock when it last handed the item out
  int _itemNumber;
  unsigned char _editable;
  // The model's maker made the item and may drop it again (see ZORFmtVidListModel).
  bool _remakable = false;
  // Marks, only for items that have some (most have none).
  std::unique_ptr<std::vector<std::pair<ZORString, ZORFmtListCellValidity>>> _validity;
};
ZOR_DECLARE_VAR(ZORFmtVidTableItemBase)

// Position of an element: row (0-based) and column under a parent index; the root index has
// row -1.
struct ZORFmtVidModelIndex {
  int row = -1;
  int column = 0;
  bool IsRoot() const { return row < 0; }
};

// What a view learns from its model.
class ZORFmtVidModelObserver {
 public:
  virtual ~ZORFmtVidModelObserver() = default;
  // Rows were inserted or removed (the view reads its screen when it next shows it), or, with
  // iReadAgain, every view is to read its cells now.
  virtual void OnModelChanged(ZORFmtVidListModel* iModel, bool iReadAgain) = 0;
  // One item announced a property change.
  virtual void OnItemChanged(ZORFmtVidTableItemBase* iItem, const ZORString& iProperty) = 0;
  // The model is being destroyed.
  virtual void OnModelDestroyed(ZORFmtVidListModel* iModel) = 0;
};

// A flat list of items in display order, one reference held on each.
//
// A model may hold positions without an item: with an item maker set, AppendPositions adds
// positions whose items the maker makes when one is first asked for (GetItem, GetElement), so
// a model of a million rows costs a pointer per row until the rows are read. The model keeps
// the kKeptItems items it handed out last and may drop an older one that its maker made, that
// nothing else holds a reference on, that has no validity mark and that was not kept with
// KeepItem: the maker makes it again when it is next asked for. A pointer from GetItem thus
// stays valid while at least kKeptItems other items are handed out; hold a reference to keep
// an item longer.
class ZORFmtVidListModel : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORFmtVidListModel)
 public:
  ZORFmtVidListModel() = default;
  ~ZORFmtVidListModel() override;

  ZORFmtVidModelIndex GetRootIndex() const { return {}; }
  // The index of (row, column) under iParent; only the root has children in a list.
  ZORFmtVidModelIndex CreateIndex(int iRow, int iColumn, const ZORFmtVidModelIndex& iParent) const;
  // The element at an index, with a new handle; E_FAIL (empty handle) outside the rows.
  HRESULT GetElement(const ZORFmtVidModelIndex& iIndex, ZORBaseUnknown_var& oElement) const;
  int GetRowCount() const { return static_cast<int>(_items.size()); }
  // The item at a 0-based position (made by the maker when the position has none yet), no
  // reference added; null outside the rows, or when the maker makes none.
  ZORFmtVidTableItemBase* GetItem(int iPosition) const;
  // The item at a position when it exists, without making one; null otherwise.
  ZORFmtVidTableItemBase* GetMadeItem(int iPosition) const;
  // How many positions hold an item now.
  int GetMadeItemCount() const { return _madeCount; }
  // 0-based position of an item, -1 when absent (linear).
  int Locate(const ZORFmtVidTableItemBase* iItem) const;

  // Makes the item of a 0-based position, with one reference that the model takes; null when
  // it cannot. An empty maker makes nothing.
  using ItemMaker = std::function<ZORFmtVidTableItemBase*(int iPosition)>;
  void SetItemMaker(ItemMaker iMaker) { _maker = std::move(iMaker); }
  // Appends iCount positions whose items the maker makes when first asked for. E_INVALIDARG
  // for a negative count.
  HRESULT AppendPositions(int iCount);
  // The model never drops this item again (an edited row keeps what it holds).
  void KeepItem(ZORFmtVidTableItemBase* iItem);
  // How many items handed out last are never dropped.
  static constexpr int kKeptItems = 1024;

  // E_INVALIDARG for a null item or a position outside 0..GetRowCount().
  HRESULT AppendItem(ZORFmtVidTableItemBase* iItem);
  HRESULT InsertItem(int iPosition, ZORFmtVidTableItemBase* iItem);
  // Removes the items at these 0-based positions in one pass (any order, repeats and positions
  // outside the rows ignored). Answers the number removed.
  int RemoveItems(const ZORRawCollint& iPositions);
  void RemoveAllItems();
  // Every item's number becomes its 1-based position.
  void RenumberItems();
  // Every view reads its cells again.
  void UpdateFromRoot();

  void AddObserver(ZORFmtVidModelObserver* iObserver);
  void RemoveObserver(ZORFmtVidModelObserver* iObserver);

 private:
  friend class ZORFmtVidTableItemBase;
  void Adopt(ZORFmtVidTableItemBase* iItem);
  void LetGo(ZORFmtVidTableItemBase* iItem);
  void ItemChanged(ZORFmtVidTableItemBase* iItem, const ZORString& iProperty);
  void Changed(bool iReadAgain);
  // Drops the made items beyond the kKeptItems handed out last that may be made again.
  void DropOldItems() const;
  // Items moved: the positions of the made items are found again at the next drop.
  void ForgetMadePositions();

  // Null at a position whose item is not made (yet, or again).
  mutable std::vector<ZORFmtVidTableItemBase*> _items;
  std::vector<ZORFmtVidModelObserver*> _observers;
  ItemMaker _maker;
  mutable int _madeCount = 0;
  mutable int _dropAbove = 2 * kKeptItems;  // made items beyond which old ones are dropped
  // The positions of the made items while no insertion or removal moved them, so that a drop
  // visits the made items, not every position.
  mutable std::vector<int> _madePositions;
  mutable bool _madeListed = true;
  mutable unsigned long long _clock = 0;
  bool _numbered = false;  // RenumberItems ran: a made item gets its position's number
};
ZOR_DECLARE_VAR(ZORFmtVidListModel)

// ---------------------------------------------------------------------------------------------
// What every view of rows of cells keeps (the table view and the list): the texts of its
// screen, its selection, and the context menu built for the clicked cell.

// The texts of the rows on screen, [first row, first row + row count), read again when stale.
class ZORFmtViewScreen {
 public:
  using CellReader = std::function<ZORUnicodeString(int iRow, int iColumn)>;
  void SetRange(int iFirstRow, int iRowCount);
  int GetFirstRow() const { return _firstRow; }
  int GetRowCount() const { return _rowCount; }
  void MarkStale() { _stale = true; }
  // Reads the screen's rows among iRows rows of iColumns columns (1-based) through iRead.
  void Read(int iRows, int iColumns, const CellReader& iRead);
  void Clear() { _texts.clear(); }
  // A cell's text: read directly off screen, from the screen (read first when stale) on it,
  // empty outside the rows or columns.
  ZORUnicodeString Text(int iRow, int iColumn, int iRows, int iColumns, const CellReader& iRead);

 private:
  int _firstRow = 0;
  int _rowCount = 20;
  bool _stale = true;
  std::vector<std::vector<ZORUnicodeString>> _texts;
};

// Selected elements in selection order, one reference each.
class ZORFmtViewSelection {
 public:
  void Clear() { _elements.clear(); }
  void Append(ZORBaseUnknown* iElement) { _elements.emplace_back(iElement); }
  bool Contains(const ZORBaseUnknown* iElement) const;
  bool IsEmpty() const { return _elements.empty(); }
  int Count() const { return static_cast<int>(_elements.size()); }
  void CopyTo(ZORListValZORBaseUnknown_var& oElements) const;
  // "selected=<1-based position>,..." for the dump.
  std::string Describe(const std::function<int(ZORBaseUnknown*)>& iPositionOf) const;

 private:
  std::vector<ZORBaseUnknown_var> _elements;
};

// The entries of the context menu built last, by name, each running its callback.
class ZORFmtViewMenu {
 public:
  void Clear() { _entries.clear(); }
  // An entry named iName, labelled from iCfg (ZORFmtVidCfg::GetMenuLabel), running iRun.
  void Append(const ZORFmtVidCfg& iCfg, const ZORString& iName, std::function<void()> iRun);
  int Count() const { return static_cast<int>(_entries.size()); }
  ZORListValZORString GetNames() const;
  void AppendItems(std::vector<ZORVidAction*>& ioItems) const;

 private:
  std::vector<std::pair<ZORString, ZORVidAction_var>> _entries;
};

// What a view's paste and copy keys reach: handlers its frame sets. Paste puts a block of text
// (tab-separated, as a clipboard holds it) with its first cell at a view cell (0-based row,
// 1-based column); copy gives rows (0-based) of the view columns [iFirstColumn, iFirstColumn +
// iColumnCount) as such a block. The target is held weakly: a destroyed one, or none set,
// refuses.
class ZORFmtViewClipboard {
 public:
  template <class T>
  using PasteMember = bool (T::*)(int, int, const ZORUnicodeString&, ZORUnicodeString&);
  template <class T>
  using CopyMember = bool (T::*)(const ZORRawCollint&, int, int, ZORUnicodeString&);
  template <class T>
  void SetHandlers(T* iTarget, PasteMember<T> iPaste, CopyMember<T> iCopy) {
    ZORBaseUnknown_WR weak(static_cast<ZORBaseUnknown*>(iTarget));
    _paste = [weak, iPaste](int iRow, int iColumn, const ZORUnicodeString& iText,
                            ZORUnicodeString& oReason) {
      ZORBaseUnknown_var target = weak.GetStrong();
      T* pTarget = ZORCast<T>(target.get());
      return pTarget && (pTarget->*iPaste)(iRow, iColumn, iText, oReason);
    };
    _copy = [weak, iCopy](const ZORRawCollint& iRows, int iFirst, int iCount,
                          ZORUnicodeString& oText) {
      ZORBaseUnknown_var target = weak.GetStrong();
      T* pTarget = ZORCast<T>(target.get());
      return pTarget && (pTarget->*iCopy)(iRows, iFirst, iCount, oText);
    };
  }
  bool CanPaste() const { return static_cast<bool>(_paste); }
  // False with the reason (empty when no handler is set) when the block is refused.
  bool Paste(int iRow, int iColumn, const ZORUnicodeString& iText,
             ZORUnicodeString& oReason) const {
    oReason = ZORUnicodeString();
    return _paste && _paste(iRow, iColumn, iText, oReason);
  }
  bool Copy(const ZORRawCollint& iRows, int iFirstColumn, int iColumnCount,
            ZORUnicodeString& oText) const {
    oText = ZORUnicodeString();
    return _copy && _copy(iRows, iFirstColumn, iColumnCount, oText);
  }

 private:
  std::function<bool(int, int, const ZORUnicodeString&, ZORUnicodeString&)> _paste;
  std::function<bool(const ZORRawCollint&, int, int, ZORUnicodeString&)> _copy;
};

// The keyboard of a view of cells: its current cell, the range of selected cells (from the
// current cell to the other corner), and the edit in progress. Rows are 0-based, columns the
// view's 1-based positions; the cursor moves over the data columns [first, last] and the rows.
class ZORFmtViewCursor {
 public:
  struct Cell {
    int row = -1;
    int column = 0;
  };
  // What the cursor asks its view.
  struct View {
    int rows = 0, firstColumn = 1, lastColumn = 0;
    std::function<bool(int, int)> editable;
    std::function<ZORUnicodeString(int, int)> text;
    // Stores a typed text in a cell; false when the cell refused it.
    std::function<bool(int, int, const ZORUnicodeString&)> commit;
  };
  // What a key did: nothing, the current cell or range moved, the edit changed, or the key
  // is for the view's owner (Delete, CtrlEnter, CtrlShiftEnter).
  enum class Outcome { None, Moved, Edited, HandOver };

  bool HasCurrent() const { return _current.row >= 0; }
  Cell GetCurrent() const { return _current; }
  // The selected range, top-left and bottom-right.
  void GetRange(Cell& oFirst, Cell& oLast) const;
  // The rows of the selected range; none without a current cell.
  ZORRawCollint GetRangeRows() const;
  // The current cell; false without one.
  bool GetCurrentCell(int& oRow, int& oColumn) const;
  // The corners of the selected range; false without a current cell.
  bool GetSelectedCells(int& oFirstRow, int& oFirstColumn, int& oLastRow, int& oLastColumn) const;
  bool IsEditing() const { return _editing; }
  const ZORUnicodeString& GetEditText() const { return _editText; }

  // Makes iCurrent the current cell and selects up to iCorner; ends an edit without storing it.
  void Select(Cell iCurrent, Cell iCorner);
  // Select when both cells lie within iView's rows and data columns; false, nothing changed,
  // otherwise.
  bool SelectWithin(Cell iCurrent, Cell iCorner, const View& iView);
  // What a view answers for a key the cursor kept (iOutcome is not HandOver): taken when
  // something changed, and Escape always.
  static bool KeyTaken(Outcome iOutcome, ZORVidKey iKey) {
    return iOutcome != Outcome::None || iKey == ZORVidKey::Escape;
  }
  Outcome Key(ZORVidKey iKey, const View& iView);
  // Typed text: starts an edit of the current cell with it, or adds it to the edit.
  Outcome Type(const ZORUnicodeString& iText, const View& iView);
  // Keeps the cells within the view after its rows or columns changed; none without rows.
  void Clamp(const View& iView);
  void Reset() { *this = ZORFmtViewCursor(); }
  // "current=<row>,<column>" (1-based row, column name), "cells=<row>,<column>:<row>,<column>"
  // for a range of more than one cell, "editing=<text>", for the dump.
  void Describe(std::vector<std::string>& oFields,
                const std::function<std::string(int)>& iColumnName) const;

 private:
  bool Commit(const View& iView);
  Outcome MoveBy(int iRows, int iColumns, bool iWrap, bool iExtend, const View& iView);
  Cell _current, _corner;
  bool _editing = false;
  ZORUnicodeString _editText;
};

// What a view of cells keeps for its keyboard and its owner: the clipboard handlers, the
// cursor, the key last handed to the owner and the owner's marks of cells.
struct ZORFmtViewCells {
  ZORFmtViewClipboard clipboard;
  ZORFmtViewCursor cursor;
  ZORVidKey handedKey = ZORVidKey::Delete;
  std::function<ZORFmtListCellValidity(int iRow, int iColumn)> validity;
};

// ---------------------------------------------------------------------------------------------
// Cell templates a column may use.
inline constexpr const char* ZORFmtVidCellLabelTemplate = "ZORFmtVidCellLabelTemplate";
inline constexpr const char* ZORFmtVidCellEditorNoUnitTemplate =
    "ZORFmtVidCellEditorNoUnitTemplate";

// A table view over a list model. Columns are declared between CreateTable and EndColumns;
// cells of editor columns can be typed into (ZORVidUser::TypeCell), label columns are read
// only. The view shows the rows [first row, first row + screen rows) and reads only those.
// Besides the widget's own state names, change listeners hear "Model", "Columns", "Rows"
// (rows inserted or removed, or every cell to be read again) and "Cells" (an item changed).
class ZORFmtVidCtlTableView : public ZORVidCtl, private ZORFmtVidModelObserver {
  ZOR_DECLARE_CLASS(ZORFmtVidCtlTableView)
 public:
  // A member handler of a target class T.
  template <class T>
  using AdvHandler = void (T::*)(ZORBaseUnknown*, ZORFmtAdvEventArgs*);
  template <class T>
  using CompoundHandler = void (T::*)(ZORBaseUnknown*, ZORFmtCompoundEventArgs*);

  // A new view named iName, placed in iParent with iConstraints, showing iModel (may be null).
  // Null when the parent is null or refuses the constraints.
  static ZORFmtVidCtlTableView* CreateTable(const ZORFmtVidCfg& iCfg, ZORVidLayGrid* iParent,
                                            const ZORString& iName,
                                            const ZORVidLayGridConstraints& iConstraints,
                                            ZORFmtVidListModel* iModel);
  ~ZORFmtVidCtlTableView() override;

  const ZORFmtVidCfg& GetConfiguration() const { return _cfg; }
  // Holds one reference on the model; the view reads its screen again.
  void SetModel(ZORFmtVidListModel* iModel);
  ZORFmtVidListModel* GetModel() const { return _model.get(); }

  // ---- Columns
  // E_INVALIDARG for an empty or repeated name, or after EndColumns.
  HRESULT AddColumn(const ZORString& iName, const ZORString& iCellTemplate,
                    const ZORString& iStyleFile, const ZORString& iBoundProperty, float iWidth,
                    const ZORUnicodeString& iTitle);
  // The standard sort: by the column's cell texts (the view shows the model's order until the
  // user sorts). E_INVALIDARG for an unknown column.
  HRESULT SetStandardSort(const ZORString& iColumnName);
  void EndColumns();
  int GetColumnCount() const { return static_cast<int>(_columns.size()); }
  // 1-based; empty outside the columns.
  ZORString GetColumnName(int iPosition) const;
  ZORUnicodeString GetColumnTitle(int iPosition) const;
  ZORString GetColumnBoundProperty(int iPosition) const;
  ZORString GetColumnTemplate(int iPosition) const;
  int LocateColumn(const ZORString& iName) const;
  // A read-only column stays shown and its cells refuse typing. E_INVALIDARG for an unknown
  // column.
  HRESULT SetColumnReadOnlyFlag(const ZORString& iName, unsigned char iReadOnly);
  // 1-based; FALSE outside the columns.
  unsigned char GetColumnReadOnlyFlag(int iPosition) const;
  // Whether a cell (0-based row, 1-based column) can be typed into: an editable item under an
  // editor column that is not read-only.
  bool IsCellEditable(int iRow, int iColumn) const;

  void SetStretchLastColumnFlag(unsigned char iStretch);
  unsigned char GetStretchLastColumnFlag() const { return _stretchLast; }

  // ---- Screen
  void SetScreen(int iFirstRow, int iRowCount);
  int GetFirstScreenRow() const { return _screen.GetFirstRow(); }
  int GetScreenRowCount() const { return _screen.GetRowCount(); }
  // The text a cell shows (0-based row, 1-based column), read through the bound property:
  // an integer, a text, or a parameter's Show(); empty outside the model.
  ZORUnicodeString GetCellText(int iRow, int iColumn) const;
  // How many cell reads the view made since it was created (tests, benchmarks).
  long long GetCellReadCount() const { return _cellReads; }

  // ---- Refused input
  // A text the user typed into a cell that the table did not take: it is kept, with the
  // reason, until an accepted text in a cell or DropRefusedCell (the user's Escape). Row -1
  // when there is none.
  struct RefusedCell {
    int row = -1;
    ZORString column;
    ZORUnicodeString text, reason;
  };
  const RefusedCell& GetRefusedCell() const { return _refused; }
  void DropRefusedCell();

  // ---- Selection (elements in selection order)
  HRESULT GetSelection(ZORListValZORBaseUnknown_var& oElements) const;
  int GetSelectionCount() const { return _selection.Count(); }
  // Positions outside the model are ignored.
  void SetSelection(const ZORRawCollint& iRows);
  void ClearSelection();

  // ---- Keyboard (ZORVidUser::Key, TypeKeys, SelectCells)
  // The current cell (0-based row, 1-based column) and the selected range of cells; false when
  // there is none. Moving the current cell selects the range's rows, as a click does.
  bool GetCurrentCell(int& oRow, int& oColumn) const;
  bool GetSelectedCells(int& oFirstRow, int& oFirstColumn, int& oLastRow, int& oLastColumn) const;
  const ZORFmtViewCursor& GetCursor() const { return _cells.cursor; }
  // The key the key handler is called for: Delete (clear the selected cells), CtrlEnter
  // (insert an empty row below the current one) or CtrlShiftEnter (above).
  ZORVidKey GetHandedKey() const { return _cells.handedKey; }
  // Marks worked out by the view's owner, shown beside the items' own (the graver one wins).
  using ValidityProvider = std::function<ZORFmtListCellValidity(int iRow, int iColumn)>;
  void SetCellValidityProvider(ValidityProvider iProvider);
  ZORFmtListCellValidity GetCellValidity(int iRow, int iColumn) const;

  // ---- Handlers
  template <class T>
  void SetContextMenuHandler(T* iTarget, AdvHandler<T> iMember) {
    _contextMenu = Bind(iTarget, iMember);
  }
  // A right-click on a column's header: the handler adds entries (AddMenuEntry); its
  // arguments carry no item and the column's name.
  template <class T>
  void SetHeaderMenuHandler(T* iTarget, AdvHandler<T> iMember) {
    _headerMenu = Bind(iTarget, iMember);
  }
  // A key for the owner (GetHandedKey): the arguments carry the current row's item and the
  // current column's name.
  template <class T>
  void SetKeyHandler(T* iTarget, AdvHandler<T> iMember) {
    _keyHandler = Bind(iTarget, iMember);
  }
  template <class T>
  void SetItemEventHandler(T* iTarget, CompoundHandler<T> iMember) {
    _itemEvent = Bind(iTarget, iMember);
  }
  template <class T>
  void SetSelectionHandler(T* iTarget, AdvHandler<T> iMember) {
    _selectionMade = Bind(iTarget, iMember);
  }
  // Adds an entry to the menu being built (inside a context-menu handler): named iEntryName,
  // labelled from the configuration, running iMember of iTarget with the clicked cell's
  // arguments.
  template <class T>
  void AddMenuEntry(const ZORString& iEntryName, T* iTarget, AdvHandler<T> iMember) {
    AppendMenuEntry(iEntryName, Bind(iTarget, iMember));
  }
  // Names of the entries of the last menu built, in order.
  ZORListValZORString GetMenuEntryNames() const;
  std::vector<ZORVidAction*> GetContextMenuItems() const override;

  // Paste and copy of blocks (the peer's keys), handled by the view's frame.
  ZORFmtViewClipboard& GetClipboard() { return _cells.clipboard; }
  const ZORFmtViewClipboard& GetClipboard() const { return _cells.clipboard; }

  void DescribeState(std::vector<std::string>& oFields) const override;
  // Dump: the columns with their titles, then the screen's rows (all rows when there are at
  // most 2 screens, otherwise the first and last rows and the row count).
  void DumpContent(const std::string& iIndent, std::string& ioText) const override;
  bool AcceptsUserAction(ZORVidUserAction iAction) const override;

 protected:
  ZORFmtVidCtlTableView(const ZORFmtVidCfg& iCfg, ZORCommand* iFather, const ZORString& iName);

  bool UserCellMenu(int iRow, const ZORString& iColumn) override;
  bool UserSelectRows(const ZORRawCollint& iRows, const ZORString& iColumn) override;
  bool UserTypeCell(int iRow, const ZORString& iColumn, const ZORUnicodeString& iText) override;
  bool UserKey(ZORVidKey iKey) override;
  bool UserKeyText(const ZORUnicodeString& iText) override;
  bool UserSelectCells(int iRow, const ZORString& iColumn, int iToRow,
                       const ZORString& iToColumn) override;
  bool UserHeaderMenu(const ZORString& iColumn) override;

 private:
  using Callback = std::function<void(ZORBaseUnknown*, void*)>;
  template <class T, class Args>
  static Callback Bind(T* iTarget, void (T::*iMember)(ZORBaseUnknown*, Args*)) {
    ZORBaseUnknown_WR weak(static_cast<ZORBaseUnknown*>(iTarget));
    return [weak, iMember](ZORBaseUnknown* iSender, void* iArgs) {
      ZORBaseUnknown_var target = weak.GetStrong();
      if (T* pTarget = ZORCast<T>(target.get()))
        (pTarget->*iMember)(iSender, static_cast<Args*>(iArgs));
    };
  }
  void AppendMenuEntry(const ZORString& iEntryName, Callback iRun);
  void Fire(const Callback& iHandler, void* iArgs);
  // Keeps iText as refused in that cell (the reason from the column's unit), or drops the
  // refusal when iRefused is false.
  void MarkRefused(bool iRefused, int iRow, int iColumn, const ZORUnicodeString& iText);

  struct Column {
    ZORString name, cellTemplate, styleFile, property;
    float width = -1.0f;
    ZORUnicodeString title;
    bool sorted = false;
    bool readOnly = false;
  };
  RefusedCell _refused;
  const ZORVidProperty* FindCellProperty(ZORFmtVidTableItemBase* iItem, int iColumn) const;
  void ReadScreen();
  ZORUnicodeString ReadCell(int iRow, int iColumn) const;
  ZORFmtViewScreen::CellReader Reader() const;
  void DumpRow(int iRow, const std::string& iIndent, std::string& ioText) const;

  void OnModelChanged(ZORFmtVidListModel* iModel, bool iReadAgain) override;
  void OnItemChanged(ZORFmtVidTableItemBase* iItem, const ZORString& iProperty) override;
  void OnModelDestroyed(ZORFmtVidListModel* iModel) override;

  ZORFmtVidCfg _cfg;
  ZORFmtVidListModel_var _model;
  std::vector<Column> _columns;
  bool _columnsEnded = false;
  unsigned char _stretchLast = 0;
  // Texts of the screen's cells, read again when the model changes or a row announces a change.
  mutable ZORFmtViewScreen _screen;
  mutable long long _cellReads = 0;
  ZORFmtViewSelection _selection;
  Callback _contextMenu, _itemEvent, _selectionMade, _headerMenu, _keyHandler;
  ZORFmtViewMenu _menu;
  ZORFmtAdvEventArgs_var _menuArgs;  // the clicked cell while a menu is built or open
  ZORFmtViewCells _cells;
  ZORFmtViewCursor::View CursorView();
  // After the cursor moved: the range's rows become the selection, as by a click.
  void FollowCursor(ZORFmtViewCursor::Outcome iOutcome);
};

// ---------------------------------------------------------------------------------------------
// Tree-list toolkit: rows that answer their own cells, a model made from column names, and the
// list widget that shows it.
//
// A tree-list row represents one object and has a fixed number of columns (1-based, the
// model's column names in order); the list asks the row for each cell's label, whether it can
// be typed into, and hands it the typed text (UpdateCell). The tree label and icons are what a
// tree column would show; a list of columns shows cells only.

class ZORFmtTreeListRow : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORFmtTreeListRow)
 public:
  // iParent: the row above this one in a tree (null at the top); iObject: the represented
  // object (one reference held); iColumnCount: the number of columns the row answers.
  ZORFmtTreeListRow(ZORFmtTreeListRow* iParent, ZORBaseUnknown* iObject, int iColumnCount);
  ~ZORFmtTreeListRow() override;

  ZORFmtTreeListRow* GetParentRow() const { return _parent; }
  ZORBaseUnknown* GetObject() const { return _object.get(); }
  int GetColumnCount() const { return _columnCount; }

  // Cell queries (iColumn 1-based, iColumnName the model's name of that column). The defaults
  // give empty texts, no choices and editable cells.
  virtual HRESULT BuildTreeIcon(ZORString& oIcon);
  virtual HRESULT BuildTreeLabel(ZORUnicodeString& oLabel);
  virtual HRESULT BuildCellLabel(int iColumn, const ZORString& iColumnName,
                                 ZORUnicodeString& oLabel);
  virtual HRESULT BuildCellIcon(int iColumn, const ZORString& iColumnName, ZORString& oIcon);
  // The user typed iValue into the cell; iFlags is 0 for a typed text.
  virtual HRESULT UpdateCell(int iColumn, const ZORString& iColumnName,
                             const ZORUnicodeString& iValue, int iFlags);
  virtual unsigned char IsCellEditable(int iColumn, const ZORString& iColumnName);
  virtual HRESULT GetComboChoices(int iColumn, const ZORString& iColumnName,
                                  ZORListValZORUnicodeString& oChoices);

 private:
  friend class ZORFmtTreeListModel;
  ZORFmtTreeListRow* _parent;
  ZORBaseUnknown_var _object;
  int _columnCount;
  unsigned long long _lastUse = 0;  // the model's clock when it last handed the row out
  bool _remakable = false;          // made by the model's maker, which may make it again
};
ZOR_DECLARE_VAR(ZORFmtTreeListRow)

// Rows in display order (one reference held on each) under named columns. As a list model
// does, a model may hold positions whose rows a maker makes when one is first asked for
// (AppendRowsWhenRead), keep the kKeptItems rows handed out last and drop an older one that its
// maker made and nothing else holds (a pointer from GetRow stays valid while at least that many
// other rows are handed out).
class ZORIFmtTreeListModel : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORIFmtTreeListModel)
 public:
  virtual int GetColumnCount() const = 0;
  // 1-based; empty outside the columns.
  virtual ZORString GetColumnName(int iColumn) const = 0;
  virtual int LocateColumn(const ZORString& iName) const = 0;
  virtual int GetRowCount() const = 0;
  // 0-based; null outside the rows (no reference added).
  virtual ZORFmtTreeListRow* GetRow(int iPosition) const = 0;
  // 0-based position, -1 when absent.
  virtual int Locate(const ZORFmtTreeListRow* iRow) const = 0;
  // Adds one reference; E_INVALIDARG for a null row.
  virtual HRESULT AppendRow(ZORFmtTreeListRow* iRow) = 0;
  virtual void RemoveAllRows() = 0;
  // Makes the row of a 0-based position, with one reference that the model takes; null when
  // it cannot.
  using RowMaker = std::function<ZORFmtTreeListRow*(int iPosition)>;
  // Appends iCount positions whose rows iMaker makes when first asked for (it replaces an
  // earlier maker). E_INVALIDARG for a negative count.
  virtual HRESULT AppendRowsWhenRead(int iCount, RowMaker iMaker) = 0;
  // The row at a position when it is made, without making it; null otherwise.
  virtual ZORFmtTreeListRow* GetMadeRow(int iPosition) const = 0;
  virtual int GetMadeRowCount() const = 0;
};
ZOR_DECLARE_VAR(ZORIFmtTreeListModel)

// A new empty model with these columns (one reference, the caller's); E_INVALIDARG, oModel
// null, for an empty list or an empty or repeated name.
HRESULT ZORFmtCreateTreeListModel(const ZORListValZORString& iColumnNames,
                                  ZORIFmtTreeListModel*& oModel);

// What a list hands its callbacks: the element concerned (a tree-list row) and the column.
class ZORFmtVidListNotification : public ZORNotification {
  ZOR_DECLARE_CLASS(ZORFmtVidListNotification)
 public:
  ZORFmtVidListNotification(ZORBaseUnknown* iElement, const ZORString& iColumnName)
      : _element(iElement), _columnName(iColumnName) {}
  // S_OK with the element and the column; E_FAIL when there is no element.
  HRESULT GetContent(ZORBaseUnknown_var& oElement, ZORString& oColumnName) const;
  // The column, also for a column header's menu (no element).
  const ZORString& GetColumnName() const { return _columnName; }

 private:
  ZORBaseUnknown_var _element;
  ZORString _columnName;
};
ZOR_DECLARE_VAR(ZORFmtVidListNotification)

// A list widget over a tree-list model: columns with a name, a width, a cell format and a
// title; the cells are the rows' labels. It reads only its screen of rows, as the table view
// does. Callbacks are members of a target the list holds weakly: selection, highlight (the
// current row moved), menu (build the context menu of the clicked cell with AddMenuEntry)
// and cell edited (after the row took the typed text).
class ZORFmtVidList : public ZORVidCtl {
  ZOR_DECLARE_CLASS(ZORFmtVidList)
 public:
  // List callbacks: (the list, a ZORFmtVidListNotification); the result is not used.
  template <class T>
  using ListCallback = int (T::*)(ZORCommand*, ZORNotification*);
  // Menu entries: (entry name, event data, the clicked cell's notification, client data,
  // position of the entry in the menu).
  template <class T>
  using MenuAction = void (T::*)(const ZORString&, void*, ZORNotification*, void*, int);

  // A new list named iName placed in iParent with iConstraints, showing iModel (one reference
  // held; may be null). Null when the parent is null or refuses the constraints.
  static ZORFmtVidList* Create(const ZORFmtVidCfg& iCfg, ZORVidLayGrid* iParent,
                               const ZORString& iName, ZORIFmtTreeListModel* iModel,
                               const ZORVidLayGridConstraints& iConstraints);
  ~ZORFmtVidList() override;

  const ZORFmtVidCfg& GetConfiguration() const { return _cfg; }
  ZORIFmtTreeListModel* GetModel() const { return _model.get(); }
  void SetModel(ZORIFmtTreeListModel* iModel);

  // A displayed column: iName must be a column of the model (E_INVALIDARG otherwise, or when
  // shown already). Cell format 0 is a text cell.
  HRESULT AddColumn(const ZORString& iName, int iWidth, int iCellFormat,
                    const ZORUnicodeString& iTitle);
  int GetColumnCount() const { return static_cast<int>(_columns.size()); }
  ZORString GetColumnName(int iPosition) const;
  ZORUnicodeString GetColumnTitle(int iPosition) const;
  int GetColumnWidth(int iPosition) const;
  int LocateColumn(const ZORString& iName) const;

  void SetMultipleSelection(unsigned char iMultiple) { _multipleSelection = iMultiple ? 1 : 0; }
  unsigned char GetMultipleSelection() const { return _multipleSelection; }
  // Settings of the configuration: "ScreenRows" (rows shown at once), when defined.
  void ApplySettings();
  // Reads the screen again (after the rows' objects changed).
  void Update();

  void SetScreen(int iFirstRow, int iRowCount);
  // The label of a cell (0-based row, 1-based displayed column); empty outside.
  ZORUnicodeString GetCellText(int iRow, int iColumn) const;
  long long GetCellReadCount() const { return _cellReads; }

  // Elements (rows) in selection order.
  HRESULT GetSelection(ZORListValZORBaseUnknown_var& oElements) const;
  int GetSelectionCount() const { return _selection.Count(); }
  void SetSelection(const ZORRawCollint& iRows);
  void ClearSelection();

  template <class T>
  void SetSelectionCallback(T* iTarget, ListCallback<T> iMember) {
    _onSelection = Bind(iTarget, iMember);
  }
  template <class T>
  void SetHighlightCallback(T* iTarget, ListCallback<T> iMember) {
    _onHighlight = Bind(iTarget, iMember);
  }
  template <class T>
  void SetMenuCallback(T* iTarget, ListCallback<T> iMember) {
    _onMenu = Bind(iTarget, iMember);
  }
  template <class T>
  void SetCellEditedCallback(T* iTarget, ListCallback<T> iMember) {
    _onCellEdited = Bind(iTarget, iMember);
  }
  // A right-click on a column's header (the notification has no element: read its column
  // with GetColumnName), and a key for the owner (GetHandedKey; the current row and column).
  template <class T>
  void SetHeaderMenuCallback(T* iTarget, ListCallback<T> iMember) {
    _onHeaderMenu = Bind(iTarget, iMember);
  }
  template <class T>
  void SetKeyCallback(T* iTarget, ListCallback<T> iMember) {
    _onKey = Bind(iTarget, iMember);
  }

  // Keyboard, as the table view's: the current cell (0-based row, 1-based displayed column),
  // the selected cells, the key handed to the owner, marks worked out by the owner.
  bool GetCurrentCell(int& oRow, int& oColumn) const;
  bool GetSelectedCells(int& oFirstRow, int& oFirstColumn, int& oLastRow, int& oLastColumn) const;
  const ZORFmtViewCursor& GetCursor() const { return _cells.cursor; }
  // Takes the keyboard state of a list this one replaces (kept within this list's cells).
  void RestoreCursor(const ZORFmtViewCursor& iCursor);
  ZORVidKey GetHandedKey() const { return _cells.handedKey; }
  using ValidityProvider = std::function<ZORFmtListCellValidity(int iRow, int iColumn)>;
  void SetCellValidityProvider(ValidityProvider iProvider);
  ZORFmtListCellValidity GetCellValidity(int iRow, int iColumn) const;
  // Inside a menu callback: adds the entry iEntryName (labelled from the configuration) that
  // runs iMember of iTarget with the clicked cell's notification.
  template <class T>
  void AddMenuEntry(const ZORString& iEntryName, T* iTarget, MenuAction<T> iMember) {
    ZORBaseUnknown_WR weak(static_cast<ZORBaseUnknown*>(iTarget));
    AppendMenuEntry(iEntryName, [weak, iMember](const ZORString& iName, ZORNotification* iNotif,
                                                int iPosition) {
      ZORBaseUnknown_var target = weak.GetStrong();
      if (T* pTarget = ZORCast<T>(target.get()))
        (pTarget->*iMember)(iName, nullptr, iNotif, nullptr, iPosition);
    });
  }
  ZORListValZORString GetMenuEntryNames() const;
  std::vector<ZORVidAction*> GetContextMenuItems() const override;

  // Paste and copy of blocks (the peer's keys), handled by the list's frame.
  ZORFmtViewClipboard& GetClipboard() { return _cells.clipboard; }
  const ZORFmtViewClipboard& GetClipboard() const { return _cells.clipboard; }

  void DescribeState(std::vector<std::string>& oFields) const override;
  // The columns with their titles, then the rows as the table view prints them.
  void DumpContent(const std::string& iIndent, std::string& ioText) const override;

 protected:
  ZORFmtVidList(const ZORFmtVidCfg& iCfg, ZORCommand* iFather, const ZORString& iName);

  bool UserCellMenu(int iRow, const ZORString& iColumn) override;
  bool UserSelectRows(const ZORRawCollint& iRows, const ZORString& iColumn) override;
  bool UserTypeCell(int iRow, const ZORString& iColumn, const ZORUnicodeString& iText) override;
  bool UserKey(ZORVidKey iKey) override;
  bool UserKeyText(const ZORUnicodeString& iText) override;
  bool UserSelectCells(int iRow, const ZORString& iColumn, int iToRow,
                       const ZORString& iToColumn) override;
  bool UserHeaderMenu(const ZORString& iColumn) override;

 private:
  using Callback = std::function<void(ZORCommand*, ZORNotification*)>;
  using EntryRun = std::function<void(const ZORString&, ZORNotification*, int)>;
  template <class T>
  static Callback Bind(T* iTarget, ListCallback<T> iMember) {
    ZORBaseUnknown_WR weak(static_cast<ZORBaseUnknown*>(iTarget));
    return [weak, iMember](ZORCommand* iList, ZORNotification* iNotif) {
      ZORBaseUnknown_var target = weak.GetStrong();
      if (T* pTarget = ZORCast<T>(target.get())) (pTarget->*iMember)(iList, iNotif);
    };
  }
  void AppendMenuEntry(const ZORString& iEntryName, EntryRun iRun);
  void Fire(const Callback& iCallback, ZORFmtTreeListRow* iRow, const ZORString& iColumn);
  ZORUnicodeString ReadCell(int iRow, int iColumn) const;
  void ReadScreen();
  ZORFmtViewScreen::CellReader Reader() const;

  struct Column {
    ZORString name;
    int modelColumn = 0;
    int width = 0;
    int cellFormat = 0;
    ZORUnicodeString title;
  };
  ZORFmtVidCfg _cfg;
  ZORIFmtTreeListModel_var _model;
  std::vector<Column> _columns;
  unsigned char _multipleSelection = 0;
  mutable ZORFmtViewScreen _screen;  // a cache: read when first shown
  mutable long long _cellReads = 0;
  ZORFmtViewSelection _selection;
  ZORBaseUnknown_var _highlighted;  // held: a row the model made stays the same row
  Callback _onSelection, _onHighlight, _onMenu, _onCellEdited, _onHeaderMenu, _onKey;
  ZORFmtViewMenu _menu;
  ZORFmtVidListNotification_var _menuNotification;  // the clicked cell of the menu
  ZORFmtViewCells _cells;
  ZORFmtViewCursor::View CursorView();
  void FollowCursor(ZORFmtViewCursor::Outcome iOutcome);
};
