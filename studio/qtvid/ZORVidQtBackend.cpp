// The peer tree: one Qt widget per headless widget, following it, its input as user actions.
#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "QELFeaVid.h"
#include "ZORVidQt.h"
#include "ZORVidQt_p.h"

namespace {

// The std::string is read as UTF-8 by fromStdString, so titles, units and menu entries with
// non-ASCII characters come through.
QString ToQt(const ZORUnicodeString& iText) {
  return QString::fromStdString(iText.str());
}

// A spin box whose steps are the user's steps of the headless spin box.
class PeerSpinBox : public QDoubleSpinBox {
 public:
  // The callback stands in for a value change: stepBy does not call the base class, so an arrow
  // key or wheel step moves the number only when the headless spin box took it and Refresh shows
  // the new value.
  explicit PeerSpinBox(std::function<void(int)> iStep) : _step(std::move(iStep)) {}
  void stepBy(int iSteps) override { _step(iSteps); }

 private:
  std::function<void(int)> _step;
};

// The literal editing a field's value, or null.
QELExsVidLiteral* LiteralOf(const ZORVidWidget* iWidget) {
  // A QELFeaVidLiteral wraps the literal it edits, while a plain QELExsVidLiteral is the literal
  // itself. Any other widget gives null, which callers use as the test for "not a field". The
  // const_cast below is there because callers holding a const widget need the literal's non-const
  // methods.
  if (auto* literal = dynamic_cast<const QELFeaVidLiteral*>(iWidget)) return literal->GetLiteral();
  return const_cast<QELExsVidLiteral*>(dynamic_cast<const QELExsVidLiteral*>(iWidget));
}

// A field's tool tip: why its text was refused, its help, and the units it takes.
QString FieldToolTip(const ZORVidWidget* iWidget, const QString& iRefusal) {
  // The parts are joined with line breaks in this order: refusal, help, units. When all are
  // missing the result is empty and Qt shows no tool tip.
  QStringList parts;
  if (!iRefusal.isEmpty()) parts << iRefusal;
  const QString help = ToQt(iWidget->GetHelpText());
  if (!help.isEmpty()) parts << help;
  // The units line is left out while a refusal is shown. With the magnitude name "Pressure", the
  // symbol "MPa" and the accepted units "MPa, GPa" the line reads "pressure in MPa (units: MPa,
  // GPa)".
  if (QELExsVidLiteral* literal = LiteralOf(iWidget); literal && iRefusal.isEmpty()) {
    ZORINveUnit_var unit = literal->GetCurrentUnit();
    const QString units = ToQt(literal->GetAcceptedUnits());
    if (unit && !units.isEmpty())
      parts << QString("%1 in %2 (units: %3)")
                   .arg(ToQt(ZORUnicodeString(literal->GetMagnitudeName())).toLower(),
                        ToQt(unit->GetSymbol()), units);
  }
  return parts.join("\n");
}

// A field whose text was refused: a red frame on a pale red ground.
constexpr const char* kRefusedStyle =
    "QLineEdit { border: 2px solid rgb(200, 30, 30); background: rgb(255, 225, 225); "
    "color: rgb(60, 0, 0); }";

// Focus and context-menu events of peers, handed to the backend.
class InputFilter : public QObject {
 public:
  explicit InputFilter(std::function<bool(QObject*, QEvent*)> iHandler)
      : _handler(std::move(iHandler)) {}
  bool eventFilter(QObject* iObject, QEvent* iEvent) override {
    // True from the handler ends the event here and Qt's widget does not see it; false lets the
    // widget handle it as usual.
    return _handler(iObject, iEvent) || QObject::eventFilter(iObject, iEvent);
  }

 private:
  std::function<bool(QObject*, QEvent*)> _handler;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
struct ZORVidQtBackend::Impl {
  // What the backend knows of one headless widget. Make fills the fields that suit the kind and
  // leaves the others null, so code tests layout, content or table before using them.
  struct Peer {
    ZORBaseUnknown_WR widget;
    zorvidqt::PeerKind kind = zorvidqt::PeerKind::Container;
    // Qt clears this pointer when the widget is deleted, for instance along with its parent. The
    // record may outlive it: Find then answers null and Ensure builds a new peer.
    QPointer<QWidget> qt;
    QPointer<QWidget> content;  // where child peers go (containers, expanders, group boxes)
    // Set for containers, groups and expanders and owned by the content widget. A tab has content
    // but no layout, which is why Reconcile treats tabs apart.
    QGridLayout* layout = nullptr;
    QToolButton* expanderButton = nullptr;
    // Non-null just for table peers, so it doubles as the test for "this peer is a table" in the
    // event and change handlers. The table view owns the model.
    zorvidqt::TableModel* table = nullptr;
    // Identifies the change listener added in Ensure; it is needed to take the listener off again,
    // since the listener captures this.
    int cookie = 0;
    // A composite editor's inner editor, whose changes the peer follows too.
    ZORBaseUnknown_WR proxy;
    int proxyCookie = 0;
    // A grid's first row whose children wait for their peers (all rows from it on), or -1.
    int waitingFrom = -1;
    bool reserves = false;  // some rows of the grid waited: their reserved heights are kept up
  };

  // Ensure keeps a reference to its record while it makes the children, which inserts more
  // records. An unordered_map keeps references to its elements valid through a rehash; a container
  // that moves its elements would break that. The keys serve for lookup, and the widget itself is
  // reached through Live.
  std::unordered_map<const ZORVidWidget*, Peer> peers;
  // Several Qt objects may lead to one widget: a table is entered under both its view and its
  // viewport, as they receive different events.
  std::unordered_map<const QObject*, const ZORVidWidget*> owners;  // Qt object -> its widget
  // Containers whose children must be laid out anew. Being a set, it turns many changes to one
  // container into a single Reconcile.
  std::unordered_set<const ZORVidWidget*> dirty;
  // The receiver given to connections and zero-delay timers whose lambdas use this. When it is
  // destroyed Qt drops those connections and timers, so none of them runs on a destroyed Impl.
  std::unique_ptr<QObject> context = std::make_unique<QObject>();
  std::unique_ptr<InputFilter> filter;
  // The menu deletes itself on closing, which clears this pointer; GetOpenMenu then answers null.
  QPointer<QMenu> menu;
  std::function<void()> after;
  std::function<void(ZORVidWidget*, const QString&)> refused;
  bool flushPending = false;
  // A counter and not a flag because the guarded parts nest: ReconcileTab raises it and then makes
  // pages through Ensure, whose Refresh raises and lowers it again. A flag would be cleared by the
  // inner one while tabs are still being added.
  int updating = 0;  // peers being set from the headless state: Qt signals are not input
  // Rows shown a screen at a time: grids inside the area make peers only for rows near its
  // visible region; the others wait, with their estimated heights reserved.
  QPointer<QScrollArea> area;
  QPointer<QObject> viewport;  // the area's, compared only: events come during its destruction
  int budget = -1;  // estimated pixels of rows still to make while showing a tree; <0: all
  std::unordered_set<const ZORVidWidget*> waiting;  // grids with rows waiting for peers
  // Forms of the tree shown last (AlignForm) and the width their label columns share.
  std::vector<QPointer<QWidget>> forms;
  // Only grows while one tree is shown, and starts again from 0 in Show.
  int formLabelWidth = 0;
  bool fillPending = false;

  Impl() {
    filter = std::make_unique<InputFilter>([this](QObject* o, QEvent* e) { return OnEvent(o, e); });
  }

  // The Qt widgets are left to their Qt parents. What must go are the links back to this object:
  // the change listeners, which capture this, and the event filter, which is about to be
  // destroyed.
  ~Impl() {
    for (auto& [key, peer] : peers) {
      if (auto* widget = Live(key)) widget->RemoveChangeListener(peer.cookie);
      ForgetProxy(peer);
      if (peer.qt) peer.qt->removeEventFilter(filter.get());
    }
  }

  // The way from a key to a widget that may be used. It answers null for a widget without a
  // record, so callers look a widget up again after running code that may have dropped it.
  ZORVidWidget* Live(const ZORVidWidget* iKey) const {
    auto it = peers.find(iKey);
    if (it == peers.end()) return nullptr;
    return dynamic_cast<ZORVidWidget*>(it->second.widget.Peek());
  }

  // Stricter than looking in the map: a record whose Qt widget is gone counts as no peer, so a
  // pointer returned here has a non-null qt at that moment.
  Peer* Find(const ZORVidWidget* iKey) {
    auto it = peers.find(iKey);
    return it == peers.end() || !it->second.qt ? nullptr : &it->second;
  }

  // --- creation --------------------------------------------------------------------------
  Peer* Ensure(ZORVidWidget* iWidget, QWidget* iParent) {
    // An existing peer is reused, with its Qt state, and moved when its parent differs. Qt hides a
    // widget that changes parent, so Reconcile follows up with RefreshVisibility.
    if (Peer* peer = Find(iWidget)) {
      if (peer->qt->parentWidget() != iParent) peer->qt->setParent(iParent);
      return peer;
    }
    // A record is left but its Qt widget was deleted. Its listeners are still registered with the
    // headless widget and must be removed first, otherwise a change would be handled twice once
    // the new peer has its own.
    if (auto it = peers.find(iWidget); it != peers.end()) {
      iWidget->RemoveChangeListener(it->second.cookie);
      ForgetProxy(it->second);
      peers.erase(it);
    }
    Peer& peer = peers[iWidget];
    peer.widget = iWidget;
    // The kind must be set before Make, which chooses the Qt widget by it; later casts in
    // RefreshKind rely on the same pairing.
    peer.kind = zorvidqt::KindOf(iWidget);
    peer.qt = Make(iWidget, peer, iParent);
    owners[peer.qt] = iWidget;
    peer.qt->installEventFilter(filter.get());
    peer.qt->setObjectName(QString::fromStdString(iWidget->GetName().str()));
    peer.cookie = iWidget->AddChangeListener(
        [this](ZORVidWidget* w, const ZORString& what) { OnChange(w, ZORVidChangeOf(what)); });
    // In a composite editor the text and enabled state shown belong to the inner editor, so its
    // changes refresh the outer peer. The listener looks the peer up by key, as it may have been
    // dropped meanwhile, and ignores "Destroyed" because there is no state left to show.
    if (ZORVidCtlEditor* inner = zorvidqt::CompositeEditor(iWidget)) {
      peer.proxy = inner;
      const ZORVidWidget* key = iWidget;
      peer.proxyCookie =
          inner->AddChangeListener([this, key](ZORVidWidget*, const ZORString& what) {
            Peer* p = Find(key);
            ZORVidWidget* w = Live(key);
            if (p && w && what.str() != "Destroyed") Refresh(w, *p);
          });
    }
    // The widget's own state comes first, then its children: Reconcile calls Ensure for each child
    // to be made now, and this recursion builds the whole tree below the root.
    Refresh(iWidget, peer);
    if (peer.content) Reconcile(iWidget, peer);
    return &peer;
  }

  // Puts an empty grid layout on iHost, or on a new plain widget, and records it as the place for
  // child peers. Margins and spacing start at zero, so nested containers add no gaps; ApplyGrid
  // sets the spacing a headless grid asks for.
  QWidget* MakeContainer(Peer& ioPeer, QWidget* iParent, QWidget* iHost = nullptr) {
    QWidget* host = iHost ? iHost : new QWidget(iParent);
    ioPeer.layout = new QGridLayout(host);
    ioPeer.layout->setContentsMargins(0, 0, 0, 0);
    ioPeer.layout->setSpacing(0);
    ioPeer.content = host;
    return host;
  }

  // Besides returning the peer widget, this fills ioPeer: layout and content for containers, the
  // button of an expander, the model of a table. Kind Container leaves the switch and gets the
  // plain container at the end.
  QWidget* Make(ZORVidWidget* iWidget, Peer& ioPeer, QWidget* iParent) {
    using zorvidqt::PeerKind;
    switch (ioPeer.kind) {
      case PeerKind::Label: {
        // A label's text sits on the middle of a field's line beside it.
        auto* label = new QLabel(iParent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
      }
      case PeerKind::Button:
      case PeerKind::CheckBox:
      case PeerKind::Radio:
        return MakeButton(iWidget, ioPeer.kind, iParent);
      case PeerKind::Combo:
        return MakeCombo(iWidget, iParent);
      case PeerKind::Editor:
        return MakeEditor(iWidget, iParent);
      case PeerKind::Spin:
        return MakeSpin(iWidget, iParent);
      case PeerKind::Expander:
        return MakeExpander(iWidget, ioPeer, iParent);
      case PeerKind::Tab:
        return MakeTab(iWidget, ioPeer, iParent);
      case PeerKind::Table:
        return MakeTable(iWidget, ioPeer, iParent);
      case PeerKind::Group:
        return MakeContainer(ioPeer, iParent, new QGroupBox(iParent));
      case PeerKind::Spacer:
        return new QWidget(iParent);
      case PeerKind::Container:
        break;
    }
    return MakeContainer(ioPeer, iParent);
  }

  QWidget* MakeButton(const ZORVidWidget* iKey, zorvidqt::PeerKind iKind, QWidget* iParent) {
    using zorvidqt::PeerKind;
    QAbstractButton* button = iKind == PeerKind::Button ? new QPushButton(iParent)
                              : iKind == PeerKind::CheckBox
                                  ? static_cast<QAbstractButton*>(new QCheckBox(iParent))
                                  : new QRadioButton(iParent);
    button->setAutoExclusive(false);  // the toolkit keeps radio groups exclusive
    // The lambda keeps the key, not a widget to be used directly, and Act looks up the live
    // widget. Qt has already toggled a check box when clicked arrives; the Refresh at the end of
    // Act puts the mark back if the headless widget refused.
    QObject::connect(button, &QAbstractButton::clicked, context.get(), [this, iKey] {
      if (!updating) Act(iKey, [](ZORVidWidget* w) { return ZORVidUser::Click(w); });
    });
    return button;
  }

  QWidget* MakeCombo(const ZORVidWidget* iKey, QWidget* iParent) {
    auto* combo = new QComboBox(iParent);
    // QComboBox emits activated for a choice by the user but not for setCurrentIndex, so refilling
    // the list from the headless state does not come back as a selection.
    QObject::connect(combo, &QComboBox::activated, context.get(), [this, iKey](int i) {
      if (!updating) Act(iKey, [i](ZORVidWidget* w) { return ZORVidUser::SelectLine(w, i); });
    });
    return combo;
  }

  QWidget* MakeEditor(const ZORVidWidget* iKey, QWidget* iParent) {
    auto* edit = new QLineEdit(iParent);
    // QLineEdit emits textEdited for typing but not for setText, so showing a stored value does
    // not count as typing. Typing reaches the headless editor through Typed; Return, or the loss
    // of focus in OnEvent, ends the edit through Commit.
    QObject::connect(edit, &QLineEdit::textEdited, context.get(),
                     [this, iKey](const QString& t) { Typed(iKey, t); });
    QObject::connect(edit, &QLineEdit::returnPressed, context.get(),
                     [this, iKey] { Commit(iKey); });
    return edit;
  }

  QWidget* MakeSpin(const ZORVidWidget* iKey, QWidget* iParent) {
    auto* spin = new PeerSpinBox([this, iKey](int steps) {
      Act(iKey, [steps](ZORVidWidget* w) { return ZORVidUser::Spin(w, steps); });
    });
    spin->setParent(iParent);
    // QDoubleSpinBox rounds to its number of decimals, two by default: 0.00125 would show as 0.00.
    spin->setDecimals(6);
    // The line edit inside the spin box is connected directly because text typed there should
    // reach the headless widget as typed text, not as a changed number.
    QObject::connect(spin->findChild<QLineEdit*>(), &QLineEdit::textEdited, context.get(),
                     [this, iKey](const QString& t) { Typed(iKey, t); });
    return spin;
  }

  // The peer is an outer box with the button above a content widget. Child peers go into the
  // content, so laying them out again does not disturb the button. Folding works through the
  // visibility of the children, see RefreshVisibility.
  QWidget* MakeExpander(const ZORVidWidget* iKey, Peer& ioPeer, QWidget* iParent) {
    auto* box = new QWidget(iParent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    ioPeer.expanderButton = new QToolButton(box);
    ioPeer.expanderButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ioPeer.expanderButton->setAutoRaise(true);
    column->addWidget(ioPeer.expanderButton);
    auto* content = new QWidget(box);
    column->addWidget(content);
    MakeContainer(ioPeer, box, content);
    QObject::connect(ioPeer.expanderButton, &QToolButton::clicked, context.get(), [this, iKey] {
      Act(iKey, [](ZORVidWidget* w) { return ZORVidUser::Click(w); });
    });
    return box;
  }

  QWidget* MakeTab(const ZORVidWidget* iKey, Peer& ioPeer, QWidget* iParent) {
    auto* tabs = new QTabWidget(iParent);
    ioPeer.content = tabs;
    // A click beside the tabs comes with index -1 and is ignored. The click is handed on as a user
    // action, and the headless selection then decides which page shows.
    QObject::connect(tabs, &QTabWidget::tabBarClicked, context.get(), [this, iKey](int i) {
      if (!updating && i >= 0)
        Act(iKey, [i](ZORVidWidget* w) { return ZORVidUser::SelectLine(w, i); });
    });
    // Qt switches pages on its own; the headless selection is what shows.
    QObject::connect(tabs, &QTabWidget::currentChanged, context.get(), [this, iKey](int) {
      if (Peer* p = Find(iKey); p && !updating)
        if (ZORVidWidget* w = Live(iKey)) Refresh(w, *p);
    });
    return tabs;
  }

  QWidget* MakeTable(ZORVidWidget* iWidget, Peer& ioPeer, QWidget* iParent) {
    const ZORVidWidget* key = iWidget;
    auto* table = new QTableView(iParent);
    // Edits in the model are passed back as actions and run through Act, like any other input. The
    // table is the model's Qt parent and deletes it.
    ioPeer.table = new zorvidqt::TableModel(
        iWidget,
        [this, key](const std::function<bool(ZORVidWidget*)>& action) { Act(key, action); }, table);
    // The model must be set before the selectionModel() connection further down, because setModel
    // gives the view a new selection model and a connection to the former one would stay silent.
    table->setModel(ioPeer.table);
    zorvidqt::HandleClipboardKeys(*table, *ioPeer.table,
                                  [this](ZORVidWidget* w, const QString& why) {
                                    if (refused) refused(w, why);
                                  });
    zorvidqt::FitColumnsToTitles(*table);
    zorvidqt::LayOutTable(*table);
    // A model reset discards what the layout of the cells was based on, so it is worked out again
    // after each one.
    QObject::connect(ioPeer.table, &QAbstractItemModel::modelReset, table,
                     [table] { zorvidqt::LayOutTable(*table); });
    zorvidqt::AcceptFileDrops(*table, [this, key](const QString& iPath) {
      Act(key, [&](ZORVidWidget* w) { return zorvidqt::ImportDroppedFile(w, iPath); });
    });
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // Mouse and context-menu events of an item view arrive at its viewport, not at the view, so
    // the viewport needs its own owner entry and filter.
    owners[table->viewport()] = key;
    table->viewport()->installEventFilter(filter.get());
    // Keys outside an edit go to the headless keyboard; Enter ending an edit moves down.
    owners[table] = key;
    table->installEventFilter(filter.get());
    // Qt's delegate gives the hint SubmitModelCache when Enter ends the edit. Tab, Escape and a
    // loss of focus come with other hints and do not move the current cell down.
    QObject::connect(table->itemDelegate(), &QAbstractItemDelegate::closeEditor, context.get(),
                     [this, key](QWidget*, QAbstractItemDelegate::EndEditHint iHint) {
                       if (iHint == QAbstractItemDelegate::SubmitModelCache) AfterEdit(key);
                     });
    table->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(table->horizontalHeader(), &QHeaderView::customContextMenuRequested,
                     context.get(),
                     [this, key, table](const QPoint& iAt) { OpenHeaderMenu(key, *table, iAt); });
    QObject::connect(table->verticalScrollBar(), &QScrollBar::valueChanged, context.get(),
                     [this, key](int) { FollowScreen(key); });
    // Hands the Qt selection to the headless table as one action: the selected rows and the name
    // of the current column. Qt counts columns from 0 and ColumnName from 1, so Qt column 2 is
    // asked for as 3. An empty selection is not passed on, and selections set by the backend
    // itself are held back by updating.
    QObject::connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, context.get(),
                     [this, key, table] {
                       if (updating) return;
                       const ZORRawCollint rows = zorvidqt::SelectedRows(*table);
                       const QModelIndex current = table->currentIndex();
                       if (rows.IsEmpty() || !current.isValid()) return;
                       Act(key, [&](ZORVidWidget* w) {
                         return ZORVidUser::SelectRows(
                             w, rows, zorvidqt::CellView::ColumnName(w, current.column() + 1));
                       });
                     });
    return table;
  }

  // The cast relies on the callers passing keys of table peers, as the scroll bar, OnChange and
  // the resize event do.
  void FollowScreen(const ZORVidWidget* iKey) {
    Peer* peer = Find(iKey);
    ZORVidWidget* view = Live(iKey);
    if (peer && view) zorvidqt::FollowScreen(*static_cast<QTableView*>(peer->qt.data()), *view);
  }

  // --- structure -------------------------------------------------------------------------
  void Reconcile(ZORVidWidget* iWidget, Peer& ioPeer) {
    if (ioPeer.kind == zorvidqt::PeerKind::Tab) return ReconcileTab(iWidget, ioPeer);
    if (!ioPeer.layout) return;
    // Making a child can run code that deletes this content widget. The QPointer then turns null
    // and the loop below stops instead of adding to a deleted layout. Deleting the layout items on
    // the next line removes the placement and leaves the child widgets alive.
    QPointer<QWidget> content = ioPeer.content;
    while (QLayoutItem* item = ioPeer.layout->takeAt(0)) delete item;
    auto* grid = dynamic_cast<ZORVidLayGrid*>(iWidget);
    // Waiting starts only while Show has set a budget. A grid that already reserves rows keeps its
    // limit, so a second Reconcile does not charge the budget twice.
    if (grid && budget >= 0 && !ioPeer.reserves) StartWaiting(*grid, ioPeer);
    for (ZORVidWidget* child : iWidget->GetChildWidgets()) {
      ZORVidLayGridConstraints cell;
      // In a container that is not a grid each child counts as placed, with the default
      // constraints.
      const bool placed = !grid || grid->GetConstraints(child, cell);
      // A child in a waiting row is skipped, but one that already has a peer is laid out again, as
      // its item was just taken from the layout.
      if (placed && Waits(ioPeer, cell.row) && !Find(child)) continue;
      Peer* peer = Ensure(child, content);
      if (!peer || !content) return;
      if (!placed) {
        peer->qt->hide();  // a grid lays out only the children placed in it
        continue;
      }
      ioPeer.layout->addWidget(peer->qt, cell.row, cell.column, cell.rowSpan, cell.columnSpan,
                               zorvidqt::AlignmentOf(cell));
      RefreshVisibility(child, *peer);
    }
    // Done after the children are added, since the layout's row and column counts grow with them
    // and ApplyGrid covers all of those.
    if (grid) ApplyGrid(*grid, *ioPeer.layout);
    if (grid) AlignForm(*grid, ioPeer);
    if (grid && ioPeer.reserves) ReserveWaitingRows(*grid, ioPeer);
  }

  // --- forms -----------------------------------------------------------------------------
  // A grid whose first column holds only labels (besides widgets across several columns), one
  // at least beside a field, is a form. The label
  // columns of all forms of a tree take the width of the widest label, and no more, so the
  // fields of a panel start at one x position whatever grid they sit in.
  void AlignForm(ZORVidLayGrid& iGrid, Peer& ioPeer) {
    // Filled in whatever order the children come: emplace leaves a row alone that its field has
    // already marked true, and a field coming later sets the label's entry to true.
    std::map<int, bool> labelled;  // row -> a field is beside the label
    int widest = 0;
    for (ZORVidWidget* child : iGrid.GetChildWidgets()) {
      ZORVidLayGridConstraints cell;
      if (!iGrid.GetConstraints(child, cell)) continue;
      if (cell.column == 0 && cell.columnSpan > 1) continue;  // a nested frame across the form
      if (cell.column == 0) {
        // One widget other than a label in the first column means the grid is no form, and its
        // column widths stay as they are.
        if (!dynamic_cast<ZORVidCtlLabel*>(child)) return;
        labelled.emplace(cell.row, false);
        // Labels in waiting rows have no peer yet and are not measured; MakeRows calls AlignForm
        // again once they are made.
        if (Peer* label = Find(child); label && child->GetVisibleFlag())  // filtered ones too
          widest = std::max(widest, label->qt->sizeHint().width());
      } else if (auto it = labelled.find(cell.row); it != labelled.end()) {
        it->second = true;
      } else {
        labelled.emplace(cell.row, true);
      }
    }
    if (labelled.empty() ||
        std::none_of(labelled.begin(), labelled.end(), [](const auto& row) { return row.second; }))
      return;
    if (std::find(forms.begin(), forms.end(), ioPeer.content) == forms.end())
      forms.push_back(ioPeer.content);
    // If the forms so far share 80 pixels and this grid has a label 120 wide, the width becomes
    // 120 and the loop below widens the earlier forms too. A narrower grid changes nothing but
    // takes the common width.
    if (widest > formLabelWidth) formLabelWidth = widest;
    // Hosts deleted since the last call must go before the loop, which dereferences each entry.
    std::erase_if(forms, [](const QPointer<QWidget>& host) { return host.isNull(); });
    for (const QPointer<QWidget>& host : forms)
      if (auto* layout = qobject_cast<QGridLayout*>(host->layout())) {
        if (layout->columnStretch(0) != 0) layout->setColumnStretch(0, 0);
        if (layout->columnMinimumWidth(0) != formLabelWidth)
          layout->setColumnMinimumWidth(0, formLabelWidth);
      }
  }

  // --- rows a screen at a time -----------------------------------------------------------
  static bool Waits(const Peer& iPeer, int iRow) {
    // With waitingFrom 5, row 4 is made and row 5 and those below wait; -1 means that no row
    // waits.
    return iPeer.waitingFrom >= 0 && iRow >= iPeer.waitingFrom;
  }

  static int LineHeight() {
    // Measured at the first call and kept. Making a QLineEdit needs the QApplication, so this must
    // not be called before that exists.
    static const int height = QLineEdit().sizeHint().height();
    return height;
  }

  // The height a widget will take, guessed from the headless tree: a line per control, the
  // rows of nested grids added up.
  static int EstimatedHeight(ZORVidWidget* iWidget) {
    // A hidden widget takes no height unless its place is to be kept.
    if (!iWidget->GetVisibleFlag() && !iWidget->GetLayoutWhenUnvisibleFlag()) return 0;
    float width = 0, height = 0;
    iWidget->GetMinimumDimensions(width, height);
    const int minimum = static_cast<int>(height);
    if (dynamic_cast<const ZORVidSpacer*>(iWidget)) return minimum;
    auto* grid = dynamic_cast<ZORVidLayGrid*>(iWidget);
    const zorvidqt::PeerKind kind = grid ? zorvidqt::KindOf(iWidget) : zorvidqt::PeerKind::Label;
    if (kind != zorvidqt::PeerKind::Container && kind != zorvidqt::PeerKind::Group)
      return std::max(minimum, LineHeight());
    // A group adds a line for its title. With lines of 24 pixels, a spacing of 4 and two rows of
    // one control each, a group is guessed at 24 + 28 + 28 = 80.
    int sum = kind == zorvidqt::PeerKind::Group ? LineHeight() : 0;
    for (const auto& [row, guess] : RowEstimates(*grid))
      sum += guess.height + grid->GetCellSpacing();
    return std::max(minimum, sum);
  }

  // A row of a grid as guessed from the headless tree: its height, and whether a nested grid
  // sits in it (whose rows are counted when it is made).
  struct RowGuess {
    int height = 0;
    bool nested = false;
  };

  // The guess of each row holding a child placed in the grid.
  static std::map<int, RowGuess> RowEstimates(ZORVidLayGrid& iGrid) {
    // Ordered by row, which StartWaiting needs to add heights from the top and FillGrid to search
    // with lower_bound. A row is as high as its highest child, and a child spanning several rows
    // counts fully in its first one.
    std::map<int, RowGuess> rows;
    for (ZORVidWidget* child : iGrid.GetChildWidgets()) {
      ZORVidLayGridConstraints cell;
      if (!iGrid.GetConstraints(child, cell)) continue;
      RowGuess& row = rows[cell.row];
      row.height = std::max(row.height, EstimatedHeight(child));
      row.nested = row.nested || dynamic_cast<ZORVidLayGrid*>(child);
    }
    return rows;
  }

  // While a tree is shown: the rows past what the budget covers wait. Rows of controls are
  // charged to the budget here; nested grids charge their own rows when they are made.
  void StartWaiting(ZORVidLayGrid& iGrid, Peer& ioPeer) {
    // The limit is copied because the loop lowers budget for the grids made after this one. With
    // 100 left and rows of 30 without spacing, rows 0 to 3 start at 0, 30, 60 and 90 and are made;
    // row 4 would start at 120 and waits. The budget is then 0, so a grid made next waits from its
    // first row.
    const int available = budget;
    int height = 0;
    for (const auto& [row, guess] : RowEstimates(iGrid)) {
      if (height >= available) {
        ioPeer.waitingFrom = row;
        ioPeer.reserves = true;
        waiting.insert(&iGrid);
        break;
      }
      height += guess.height + iGrid.GetCellSpacing();
      // A row with a nested grid is not charged, since the nested grid charges its own rows when
      // it is made and they would count twice.
      if (!guess.nested) budget = std::max(0, budget - guess.height - iGrid.GetCellSpacing());
    }
  }

  void ReserveWaitingRows(ZORVidLayGrid& iGrid, Peer& ioPeer) {
    for (const auto& [row, guess] : RowEstimates(iGrid)) {
      // Waiting rows hold their guessed height so that the scroll bar has about its final range.
      // Rows already made go back to 0 and take their real height, and filtered rows take none.
      const int reserved = Waits(ioPeer, row) && !iGrid.IsRowFiltered(row) ? guess.height : 0;
      if (ioPeer.layout->rowMinimumHeight(row) != reserved)
        ioPeer.layout->setRowMinimumHeight(row, reserved);
    }
    // The flag is cleared after the loop, not before: this last pass is the one that sets the
    // remaining reserved heights back to 0.
    if (ioPeer.waitingFrom < 0) {
      ioPeer.reserves = false;
      waiting.erase(&iGrid);
    }
  }

  // How far below the visible region rows are made ahead of the scrolling.
  int Margin() const { return area ? std::max(60, area->viewport()->height() / 4) : 0; }

  void ScheduleFill() {
    // Many scroll and resize events before the next turn of the event loop lead to one Fill.
    if (fillPending || waiting.empty()) return;
    fillPending = true;
    QTimer::singleShot(0, context.get(), [this] {
      fillPending = false;
      Fill();
    });
  }

  // Makes the waiting rows that came near the visible region; looks again once the rows made
  // are laid out, since they move the rows below them.
  void Fill() {
    if (!area) return;
    bool made = false;
    // A copy, because FillGrid and the code it runs take entries out of waiting.
    const std::vector<const ZORVidWidget*> grids(waiting.begin(), waiting.end());
    // FillGrid stands before the || so that it runs for each grid even after an earlier one made
    // rows.
    for (const ZORVidWidget* key : grids) made = FillGrid(key, *area->viewport()) || made;
    if (made) ScheduleFill();
  }

  bool FillGrid(const ZORVidWidget* iKey, QWidget& iViewport) {
    Peer* peer = Find(iKey);
    auto* grid = dynamic_cast<ZORVidLayGrid*>(Live(iKey));
    if (!peer || !grid || !peer->layout) {
      waiting.erase(iKey);
      return false;
    }
    QWidget* content = peer->content;
    // Content in a folded expander or on a hidden page keeps waiting. OnChange schedules another
    // Fill when the expander opens or the page is chosen.
    if (!content || !content->isVisible()) return false;
    if (!iViewport.isAncestorOf(content)) {  // shown outside the area: every row is made
      const int from = peer->waitingFrom;
      peer->waitingFrom = -1;
      MakeRows(*grid, *peer, from);
      return true;
    }
    // Before the first layout pass the cell positions mean nothing, and every row would seem to
    // lie at the top.
    if (!peer->layout->geometry().isValid()) return false;
    // The lower limit in the content's own coordinates. With a viewport 400 high, a margin of 100
    // and the content scrolled up by 300, it is 400 + 100 + 300 = 800, and waiting rows starting
    // above 800 are made.
    const int bottom = content->mapFrom(&iViewport, QPoint(0, iViewport.height() + Margin())).y();
    int from = peer->waitingFrom;
    const std::map<int, RowGuess> rows = RowEstimates(*grid);
    auto next = rows.lower_bound(from);
    while (next != rows.end() && peer->layout->cellRect(next->first, 0).top() < bottom) ++next;
    // The first waiting row is still below the limit, so nothing is made. False also lets the
    // repeated passes of Fill come to an end.
    if (next != rows.end() && next->first == from) return false;
    // Must be set before MakeRows, which reads the new limit through Waits to know where to stop.
    peer->waitingFrom = next == rows.end() ? -1 : next->first;
    MakeRows(*grid, *peer, from);
    return true;
  }

  // Makes and lays out the children of the rows from iFrom up to those still waiting.
  void MakeRows(ZORVidLayGrid& iGrid, Peer& ioPeer, int iFrom) {
    QPointer<QWidget> content = ioPeer.content;
    for (ZORVidWidget* child : iGrid.GetChildWidgets()) {
      ZORVidLayGridConstraints cell;
      if (!iGrid.GetConstraints(child, cell) || cell.row < iFrom || Waits(ioPeer, cell.row) ||
          Find(child))
        continue;
      // A nested grid made here is made whole: outside Show the budget is -1 and StartWaiting is
      // not called.
      Peer* peer = Ensure(child, content);
      if (!peer || !content) return;
      ioPeer.layout->addWidget(peer->qt, cell.row, cell.column, cell.rowSpan, cell.columnSpan,
                               zorvidqt::AlignmentOf(cell));
      RefreshVisibility(child, *peer);
    }
    // The new labels may be wider than the known ones, and the rows just made must give up their
    // reserved heights.
    AlignForm(iGrid, ioPeer);
    ReserveWaitingRows(iGrid, ioPeer);
  }

  static void ApplyGrid(const ZORVidLayGrid& iGrid, QGridLayout& oLayout) {
    oLayout.setSpacing(iGrid.GetCellSpacing());
    // A QGridLayout does not lose rows or columns when items are taken out, so its own counts are
    // included and leftover ones get a fresh stretch as well.
    const int columns = std::max(iGrid.GetNumberOfColumns(), oLayout.columnCount());
    const int rows = std::max(iGrid.GetNumberOfRows(), oLayout.rowCount());
    for (int c = 0; c < columns; ++c)
      oLayout.setColumnStretch(c, zorvidqt::StretchOf(iGrid.GetColumnWeight(c)));
    for (int r = 0; r < rows; ++r)
      oLayout.setRowStretch(r, zorvidqt::StretchOf(iGrid.GetRowWeight(r)));
  }

  void ReconcileTab(ZORVidWidget* iWidget, Peer& ioPeer) {
    auto* tab = dynamic_cast<ZORVidCtlTab*>(iWidget);
    auto* tabs = qobject_cast<QTabWidget*>(ioPeer.qt);
    if (!tab || !tabs) return;
    // Removing and adding tabs and setting the index make QTabWidget emit currentChanged; the
    // guard keeps the handler from refreshing a half-filled tab widget.
    ++updating;
    while (tabs->count()) tabs->removeTab(0);
    for (int i = 0; i < tab->GetPageCount(); ++i) {
      ZORVidWidget* page = tab->GetPage(i);
      Peer* peer = page ? Ensure(page, tabs) : nullptr;
      // A page without a widget still gets an empty tab, so that tab indexes and page numbers stay
      // equal; clicks and setCurrentIndex rely on that.
      tabs->addTab(peer ? peer->qt.data() : new QWidget(tabs), ToQt(tab->GetPageTitle(i)));
    }
    tabs->setCurrentIndex(tab->GetSelectedPage());
    --updating;
  }

  void MarkDirty(const ZORVidWidget* iWidget) {
    // The parent of a root is null, and OnChange passes it on unchecked.
    if (!iWidget) return;
    dirty.insert(iWidget);
    if (flushPending) return;
    flushPending = true;
    QTimer::singleShot(0, context.get(), [this] { Flush(); });
  }

  void Flush() {
    flushPending = false;
    // Reconcile may mark more containers, so this runs until none is left. Each key is taken out
    // before its Reconcile; a mark set meanwhile would otherwise be erased with it. Keys whose
    // widget or peer is gone are skipped.
    while (!dirty.empty()) {
      const ZORVidWidget* key = *dirty.begin();
      dirty.erase(dirty.begin());
      Peer* peer = Find(key);
      if (ZORVidWidget* widget = Live(key); widget && peer) Reconcile(widget, *peer);
    }
    ScheduleFill();  // what changed may have brought waiting rows into view
  }

  static void ForgetProxy(Peer& ioPeer) {
    if (auto* inner = dynamic_cast<ZORVidWidget*>(ioPeer.proxy.Peek()))
      inner->RemoveChangeListener(ioPeer.proxyCookie);
    ioPeer.proxy = nullptr;
  }

  // Takes a destroyed widget out of the books. The key also leaves dirty and waiting, so that
  // later passes do not meet it, and the peer is hidden at once because deleteLater acts only when
  // control is back in the event loop.
  void Drop(const ZORVidWidget* iKey) {
    auto it = peers.find(iKey);
    if (it == peers.end()) return;
    ForgetProxy(it->second);
    if (QWidget* qt = it->second.qt) {
      owners.erase(qt);
      qt->hide();
      qt->deleteLater();  // it may be the widget whose signal is being handled
    }
    dirty.erase(iKey);
    waiting.erase(iKey);
    peers.erase(it);
  }

  // --- state -----------------------------------------------------------------------------
  void OnChange(ZORVidWidget* iWidget, ZORVidChange iWhat) {
    using Change = ZORVidChange;
    // Must be tested first: the code below reads the widget's state, while Drop uses the pointer
    // just as a key.
    if (iWhat == Change::Destroyed) return Drop(iWidget);
    Peer* peer = Find(iWidget);
    if (!peer) return;
    // Left to Flush, so that a panel attaching many children in a row is laid out once.
    if (iWhat == Change::Children || iWhat == Change::Pages) return MarkDirty(iWidget);
    if (peer->table &&
        (iWhat == Change::Rows || iWhat == Change::Model || iWhat == Change::Columns)) {
      // ShowCurrent moves Qt's selection; without the guard the selectionChanged handler would
      // send that back as a choice of the user.
      ++updating;
      peer->table->Reset();
      if (iWhat != Change::Rows)
        zorvidqt::FitColumnsToTitles(*static_cast<QTableView*>(peer->qt.data()));
      zorvidqt::ShowCurrent(*iWidget, *static_cast<QTableView*>(peer->qt.data()));
      --updating;
      FollowScreen(iWidget);
    }
    if (peer->table && (iWhat == Change::Cells || iWhat == Change::Refused))
      peer->table->CellsChanged();
    // The same change is sent when an error is cleared; the reason is then empty and the callback
    // is not called.
    if (iWhat == Change::InputError || iWhat == Change::Refused) {
      const QString reason = ZORVidQtBackend::GetRefusal(iWidget);
      if (!reason.isEmpty() && refused) refused(iWidget, reason);
    }
    if (iWhat == Change::Layout) {
      // New constraints concern the parent's grid, which places this widget; a container lays out
      // its own children again as well.
      MarkDirty(iWidget->GetParentWidget());
      if (peer->content) MarkDirty(iWidget);
    }
    // Both states reach down the tree, so the peers of all descendants are refreshed, not just
    // this one.
    if (iWhat == Change::ReadOnly || iWhat == Change::Enable) return RefreshTree(iWidget);
    if (iWhat == Change::Filter && peer->reserves)
      if (auto* grid = dynamic_cast<ZORVidLayGrid*>(iWidget)) ReserveWaitingRows(*grid, *peer);
    if (iWhat == Change::Expanded || iWhat == Change::Select || iWhat == Change::Filter) {
      for (ZORVidWidget* child : iWidget->GetChildWidgets())
        if (Peer* c = Find(child)) RefreshVisibility(child, *c);
      ScheduleFill();  // a page or content shown may hold waiting rows
    }
    Refresh(iWidget, *peer);
  }

  void RefreshTree(ZORVidWidget* iWidget) {
    // A widget in a waiting row has no peer and is passed over; it takes the current state when
    // its peer is made.
    if (Peer* peer = Find(iWidget)) Refresh(iWidget, *peer);
    for (ZORVidWidget* child : iWidget->GetChildWidgets()) RefreshTree(child);
  }

  void RefreshVisibility(ZORVidWidget* iWidget, Peer& ioPeer) {
    ZORVidWidget* parent = iWidget->GetParentWidget();
    if (parent && dynamic_cast<ZORVidCtlTab*>(parent)) return;  // the tab widget shows its pages
    ZORVidLayGridConstraints cell;
    auto* grid = dynamic_cast<ZORVidLayGrid*>(parent);
    // Three conditions: the widget's own flag, the parent's consent (a folded expander or a filter
    // may withhold it), and a place in the grid when the parent is one.
    const bool shown = iWidget->GetVisibleFlag() && (!parent || parent->ShowsChild(iWidget)) &&
                       (!grid || grid->GetConstraints(iWidget, cell));
    // Setters are called only on a change: each one asks Qt for a new layout pass.
    const bool retain = !iWidget->GetVisibleFlag() && iWidget->GetLayoutWhenUnvisibleFlag();
    if (ioPeer.qt->sizePolicy().retainSizeWhenHidden() != retain) {
      QSizePolicy policy = ioPeer.qt->sizePolicy();
      policy.setRetainSizeWhenHidden(retain);
      ioPeer.qt->setSizePolicy(policy);
    }
    if (ioPeer.qt->isWindow()) return;  // the caller shows a root
    // isHidden tells the widget's own hidden flag. isVisible would also be false below a hidden
    // ancestor and lead to needless calls.
    if (ioPeer.qt->isHidden() == shown) ioPeer.qt->setVisible(shown);
  }

  void Refresh(ZORVidWidget* iWidget, Peer& ioPeer) {
    // Raised here and lowered at the very end. A return in between would leave it raised, and all
    // later input guarded by updating would be ignored.
    ++updating;
    QWidget* qt = ioPeer.qt;
    const bool readOnly = zorvidqt::IsReadOnlyInTree(iWidget);
    ZORVidCtlEditor* inner = zorvidqt::CompositeEditor(iWidget);
    const bool enabled =
        (inner ? zorvidqt::IsEnabledUpTo(inner, iWidget) : iWidget->GetEnableFlag()) &&
        !(readOnly && zorvidqt::DisablesWhenReadOnly(ioPeer.kind));
    // WA_ForceDisabled is the widget's own disabled state, while isEnabled also depends on the
    // parents. The attribute means "disabled", so being equal to enabled means that the two
    // disagree and setEnabled is needed.
    if (qt->testAttribute(Qt::WA_ForceDisabled) == enabled) qt->setEnabled(enabled);
    const QString refusal = ioPeer.kind == zorvidqt::PeerKind::Editor
                                ? ZORVidQtBackend::GetRefusal(iWidget)
                                : QString();
    const QString help = FieldToolTip(iWidget, refusal);
    if (qt->toolTip() != help) qt->setToolTip(help);
    if (ioPeer.kind == zorvidqt::PeerKind::Editor) {
      const QString style = refusal.isEmpty() ? QString() : QString(kRefusedStyle);
      if (qt->styleSheet() != style) qt->setStyleSheet(style);
    }
    float width = 0, height = 0;
    iWidget->GetMinimumDimensions(width, height);
    QSize minimum(static_cast<int>(width), static_cast<int>(height));
    // A label gets at least the height of a field, so its vertically centred text lines up with
    // the field beside it.
    if (ioPeer.kind == zorvidqt::PeerKind::Label)
      minimum.setHeight(std::max(minimum.height(), LineHeight()));
    if (qt->minimumSize() != minimum) qt->setMinimumSize(minimum);
    RefreshKind(iWidget, ioPeer, readOnly);
    RefreshVisibility(iWidget, ioPeer);
    --updating;
  }

  // The static casts rely on Make having created that Qt class for the kind, and the dereferenced
  // dynamic casts on KindOf having chosen the kind by the widget's class. A new kind needs a
  // matching case in both places.
  void RefreshKind(ZORVidWidget* iWidget, Peer& ioPeer, bool iReadOnly) {
    using zorvidqt::PeerKind;
    auto* ctl = dynamic_cast<ZORVidCtl*>(iWidget);
    const QString title = ctl ? ToQt(ctl->GetTitle()) : QString();
    switch (ioPeer.kind) {
      case PeerKind::Label:
        static_cast<QLabel*>(ioPeer.qt.data())->setText(title);
        break;
      case PeerKind::Button:
      case PeerKind::CheckBox:
      case PeerKind::Radio:
        zorvidqt::ShowButton(*dynamic_cast<ZORVidCtlPushButton*>(iWidget),
                             ioPeer.kind != PeerKind::Button,
                             *static_cast<QAbstractButton*>(ioPeer.qt.data()));
        break;
      case PeerKind::Combo:
        zorvidqt::FillCombo(*dynamic_cast<ZORVidCtlComboBox*>(iWidget),
                            *static_cast<QComboBox*>(ioPeer.qt.data()));
        break;
      case PeerKind::Editor: {
        ZORVidCtlEditor* editor = zorvidqt::CompositeEditor(iWidget);
        if (!editor) editor = dynamic_cast<ZORVidCtlEditor*>(iWidget);
        zorvidqt::ShowEditor(*editor, iReadOnly, *static_cast<QLineEdit*>(ioPeer.qt.data()));
        break;
      }
      case PeerKind::Spin:
        zorvidqt::ShowSpin(*dynamic_cast<ZORVidCtlSpinBox*>(iWidget), iReadOnly,
                           *static_cast<QDoubleSpinBox*>(ioPeer.qt.data()));
        break;
      case PeerKind::Expander: {
        auto* expander = dynamic_cast<ZORVidCtlExpander*>(iWidget);
        ioPeer.expanderButton->setText(title);
        ioPeer.expanderButton->setArrowType(expander->GetExpandedFlag() ? Qt::DownArrow
                                                                        : Qt::RightArrow);
        break;
      }
      case PeerKind::Tab: {
        auto* tabs = static_cast<QTabWidget*>(ioPeer.qt.data());
        auto* tab = dynamic_cast<ZORVidCtlTab*>(iWidget);
        // With different counts the pages changed and ReconcileTab is still to come; the index
        // could point to a wrong tab now, and ReconcileTab sets it anyway.
        if (tabs->count() == tab->GetPageCount()) tabs->setCurrentIndex(tab->GetSelectedPage());
        break;
      }
      case PeerKind::Table: {
        auto* table = static_cast<QTableView*>(ioPeer.qt.data());
        auto* view = dynamic_cast<ZORFmtVidCtlTableView*>(iWidget);
        table->horizontalHeader()->setStretchLastSection(view && view->GetStretchLastColumnFlag());
        table->setSelectionMode(zorvidqt::CellView::MultipleSelection(iWidget)
                                    ? QAbstractItemView::ExtendedSelection
                                    : QAbstractItemView::SingleSelection);
        zorvidqt::ShowSelection(*iWidget, *table);
        break;
      }
      case PeerKind::Group:
        static_cast<QGroupBox*>(ioPeer.qt.data())->setTitle(title);
        break;
      case PeerKind::Spacer:
      case PeerKind::Container:
        break;
    }
  }

  // --- input -----------------------------------------------------------------------------
  // Runs one user action on a live widget, then the host's event loop, then brings the peers
  // in line with what the action changed.
  void Act(const ZORVidWidget* iKey, const std::function<bool(ZORVidWidget*)>& iAction) {
    ZORVidWidget* widget = Live(iKey);
    if (!widget) return;
    // Held to the end of the method, because the action or the events after it may drop the
    // widget, which the final Refresh still reads.
    ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(widget));
    iAction(widget);
    AfterAction();
    // A refused action leaves the widget as it was: show that again.
    if (Peer* peer = Find(iKey)) Refresh(widget, *peer);
  }

  void AfterAction() {
    // The order matters: the host's pending events may change widgets, Flush then brings the peers
    // in line, and the callback finds both up to date.
    ZOREventLoop::ProcessPendingEvents();
    Flush();
    if (after) after();
  }

  void Typed(const ZORVidWidget* iKey, const QString& iText) {
    if (updating) return;
    ZORVidWidget* widget = Live(iKey);
    if (!widget) return;
    ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(widget));
    // The text is tried without ending the edit. When the headless widget does not take it,
    // Refresh puts the former text back.
    if (!ZORVidUser::TypeAndStay(widget, ZORUnicodeString(iText.toStdString()))) {
      if (Peer* peer = Find(iKey)) Refresh(widget, *peer);
    }
  }

  void Commit(const ZORVidWidget* iKey) {
    ZORVidWidget* widget = Live(iKey);
    // Return commits and clears the headless focus, so the FocusOut that follows finds another
    // focus and does nothing: a text is committed once.
    if (!widget || ZORVidUser::GetFocus() != widget->GetFocusProxy()) return;
    ZORVidUser::MoveFocus(nullptr);
    AfterAction();
  }

  bool OnEvent(QObject* iObject, QEvent* iEvent) {
    if (viewport && iObject == viewport.data() && iEvent->type() == QEvent::Resize) ScheduleFill();
    auto owner = owners.find(iObject);
    if (owner == owners.end()) return false;
    // Copied out of the entry, as the actions below may change the map and make the iterator
    // invalid.
    const ZORVidWidget* key = owner->second;
    switch (iEvent->type()) {
      case QEvent::FocusIn:
        if (ZORVidWidget* w = Live(key);
            w && w->GetFocusProxy()->AcceptsUserAction(ZORVidUserAction::Focus)) {
          ZORVidUser::MoveFocus(w);
          AfterAction();
        }
        return false;
      case QEvent::FocusOut:
        // A menu popping up over a field takes the focus for a moment; that must not commit a
        // half-typed text.
        if (static_cast<QFocusEvent*>(iEvent)->reason() != Qt::PopupFocusReason) Commit(key);
        return false;
      case QEvent::KeyPress:
        // Escape is consumed only when a refused text was dropped; otherwise it goes on to Qt,
        // which may close a dialog or an editor with it.
        if (static_cast<QKeyEvent*>(iEvent)->key() == Qt::Key_Escape) return Escape(key);
        if (Peer* peer = Find(key); peer && peer->table && iObject == peer->qt.data())
          return TableKey(key, *peer, *static_cast<QKeyEvent*>(iEvent));
        return false;
      case QEvent::ContextMenu: {
        auto* event = static_cast<QContextMenuEvent*>(iEvent);
        // For tables the event comes through the viewport, so its position is in the coordinates
        // that indexAt expects.
        if (Peer* peer = Find(key); peer && peer->table)
          return OpenCellMenu(key, *peer, event->pos(), event->globalPos());
        return OpenMenu(key, event->globalPos());
      }
      case QEvent::Resize:
        if (Peer* peer = Find(key); peer && peer->table) FollowScreen(key);
        return false;
      default:
        return false;
    }
  }

  // Escape drops a refused text: the stored value shows again.
  bool Escape(const ZORVidWidget* iKey) {
    ZORVidWidget* widget = Live(iKey);
    if (!widget || ZORVidQtBackend::GetRefusal(widget).isEmpty()) return false;
    ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(widget));
    // At most one of the two applies: a field gets its stored value back, a table forgets its
    // refused cell.
    if (QELExsVidLiteral* literal = LiteralOf(widget)) literal->RestoreValue();
    if (auto* table = dynamic_cast<ZORFmtVidCtlTableView*>(widget)) table->DropRefusedCell();
    AfterAction();
    if (Peer* peer = Find(iKey)) Refresh(widget, *peer);
    return true;
  }

  // A key in a table outside an edit: the headless view moves, or its owner clears or inserts.
  bool TableKey(const ZORVidWidget* iKey, Peer& ioPeer, const QKeyEvent& iEvent) {
    ZORVidKey key = ZORVidKey::Enter;
    ZORVidWidget* view = Live(iKey);
    // A key that KeyOf does not translate is left to Qt, for instance a letter that starts an
    // edit.
    if (!view || updating || !zorvidqt::KeyOf(iEvent, key)) return false;
    ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(view));
    // The headless view first takes over Qt's current cell, so that the key acts from the cell the
    // user sees. The guard keeps this step from counting as a selection.
    ++updating;
    zorvidqt::TakeCurrent(*static_cast<QTableView*>(ioPeer.qt.data()), *view);
    --updating;
    Act(iKey, [key](ZORVidWidget* w) { return ZORVidUser::Key(w, key); });
    // Looked up again because the key may have changed or removed the table. The headless current
    // cell is then shown, and the true below keeps Qt from moving a second time.
    if (Peer* peer = Find(iKey))
      if (ZORVidWidget* w = Live(iKey))
        zorvidqt::ShowCurrent(*w, *static_cast<QTableView*>(peer->qt.data()));
    return true;
  }

  // Enter ended an edit that the table took: the cell below becomes current.
  void AfterEdit(const ZORVidWidget* iKey) {
    Peer* peer = Find(iKey);
    ZORVidWidget* view = Live(iKey);
    if (!peer || !view || updating) return;
    // The edited cell is the headless current one; a refused text keeps it there.
    int row = -1, column = 0;
    auto* cells = dynamic_cast<ZORFmtVidCtlTableView*>(view);
    auto* list = dynamic_cast<ZORFmtVidList*>(view);
    // The two kinds of table views have no common call here for the current cell. Without one, or
    // with a refused text in it, the current cell stays where it is.
    if (!(cells ? cells->GetCurrentCell(row, column) : list && list->GetCurrentCell(row, column)) ||
        zorvidqt::CellView::Refused(view, row, column))
      return;
    ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(view));
    Act(iKey, [](ZORVidWidget* w) { return ZORVidUser::Key(w, ZORVidKey::Down); });
    if (Peer* again = Find(iKey))
      if (ZORVidWidget* w = Live(iKey))
        zorvidqt::ShowCurrent(*w, *static_cast<QTableView*>(again->qt.data()));
  }

  // A right-click on a column's header: the view builds the column's menu (sorting).
  void OpenHeaderMenu(const ZORVidWidget* iKey, QTableView& iTable, const QPoint& iAt) {
    ZORVidWidget* view = Live(iKey);
    // Answers -1 beside the last column. Sections count from 0 and column names from 1, so section
    // 0 asks for column 1.
    const int section = iTable.horizontalHeader()->logicalIndexAt(iAt);
    if (!view || section < 0) return;
    ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(view));
    ZORListValZORUnicodeString entries;
    const ZORString column = zorvidqt::CellView::ColumnName(view, section + 1);
    const bool open = ZORVidUser::OpenHeaderMenu(view, column, &entries);
    // Runs before the menu is shown, as opening it may have changed the view; ShowMenu then finds
    // the peer anew.
    AfterAction();
    if (open) ShowMenu(iKey, view, entries, iTable.horizontalHeader()->mapToGlobal(iAt));
  }

  // A right-click on a table cell: the view builds its menu for that cell.
  bool OpenCellMenu(const ZORVidWidget* iKey, Peer& ioPeer, const QPoint& iAt,
                    const QPoint& iWhere) {
    ZORVidWidget* view = Live(iKey);
    auto* table = static_cast<QTableView*>(ioPeer.qt.data());
    const QModelIndex index = table->indexAt(iAt);
    // A click below the last row has no cell. True consumes the event without a menu.
    if (!view || !index.isValid()) return true;
    ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(view));
    ZORListValZORUnicodeString entries;
    const ZORString column = zorvidqt::CellView::ColumnName(view, index.column() + 1);
    // A right-click outside a selection of several rows makes the clicked cell current (a
    // label column has none), so that the menu offers the keyboard's row entries too.
    if (zorvidqt::CellView::SelectedRows(view).size() <= 1) {
      ++updating;
      ZORVidUser::SelectCells(view, index.row(), column, index.row(), column);
      --updating;
    }
    const bool open = ZORVidUser::OpenCellMenu(view, index.row(), column, &entries);
    AfterAction();
    if (open) ShowMenu(iKey, view, entries, iWhere);
    return true;
  }

  bool OpenMenu(const ZORVidWidget* iKey, const QPoint& iWhere) {
    // The menu may belong to another widget than the one clicked: the entries come from that
    // owner, while the peer of iKey stays the Qt parent of the menu.
    ZORVidWidget* owner = zorvidqt::MenuOwner(Live(iKey));
    ZORListValZORUnicodeString entries;
    // True even when there is no menu, so that Qt's own one, such as a line edit's copy and paste
    // menu, does not appear instead.
    if (!owner || !ZORVidUser::OpenContextMenu(owner, &entries)) return true;
    ShowMenu(iKey, owner, entries, iWhere);
    return true;
  }

  void ShowMenu(const ZORVidWidget* iKey, ZORVidWidget* iOwner,
                const ZORListValZORUnicodeString& iEntries, const QPoint& iWhere) {
    Peer* peer = Find(iKey);
    if (!peer) return;
    ZORVidWidget* owner = iOwner;
    const ZORListValZORUnicodeString& entries = iEntries;
    if (menu) menu->close();
    menu = new QMenu(peer->qt);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Entries are matched to the owner's actions by their text to learn whether they are enabled;
    // an entry without a match stays enabled.
    std::vector<ZORVidAction*> actions = owner->GetContextMenuItems();
    for (const ZORUnicodeString& entry : entries) {
      QAction* action = menu->addAction(ToQt(entry));
      for (ZORVidAction* a : actions)
        if (a->GetText() == entry) action->setEnabled(a->GetEnableFlag());
      // The entry is captured by value because the list is gone when the user chooses. popup
      // returns at once, so the choice arrives later through this signal.
      QObject::connect(action, &QAction::triggered, context.get(), [this, entry] {
        ZORVidUser::RunMenuEntry(entry);
        AfterAction();
      });
    }
    menu->popup(iWhere);
  }
};

// ---------------------------------------------------------------------------------------------
ZORVidQtBackend::ZORVidQtBackend() : _impl(std::make_unique<Impl>()) {}

// Defaulted here and not in the header, where Impl is incomplete and unique_ptr could not delete
// it.
ZORVidQtBackend::~ZORVidQtBackend() = default;

QWidget* ZORVidQtBackend::Show(ZORVidWidget* iRoot, QWidget* iParent) {
  if (!iRoot) return nullptr;
  // Label widths are shared within one tree, so a new one starts without those of the tree shown
  // before.
  _impl->forms.clear();
  _impl->formLabelWidth = 0;
  // One screen and the margin: a viewport 400 high gives 400 + 100 = 500, one of 200 gives 200 +
  // 60 = 260, as the margin is at least 60. Without an area the budget stays -1 and the whole tree
  // is made.
  if (_impl->area) _impl->budget = _impl->area->viewport()->height() + _impl->Margin();
  Impl::Peer* peer = _impl->Ensure(iRoot, iParent);
  // Containers marked while the tree was made are laid out while the budget still holds. After
  // that it goes back to -1, so grids attached later are made whole.
  _impl->Flush();
  _impl->budget = -1;
  _impl->ScheduleFill();
  return peer ? peer->qt.data() : nullptr;
}

void ZORVidQtBackend::SetScrollArea(QScrollArea* iArea) {
  if (_impl->viewport) _impl->viewport->removeEventFilter(_impl->filter.get());
  _impl->area = iArea;
  _impl->viewport = iArea ? iArea->viewport() : nullptr;
  if (!iArea) return;
  Impl* impl = _impl.get();
  // The scroll bar reports both a scroll and a change of range; the latter comes when the content
  // grows or shrinks, which can bring waiting rows near.
  const auto fill = [impl] { impl->ScheduleFill(); };
  QObject::connect(iArea->verticalScrollBar(), &QScrollBar::valueChanged, impl->context.get(),
                   fill);
  QObject::connect(iArea->verticalScrollBar(), &QScrollBar::rangeChanged, impl->context.get(),
                   fill);
  iArea->viewport()->installEventFilter(impl->filter.get());
}

QWidget* ZORVidQtBackend::GetPeer(const ZORVidWidget* iWidget) const {
  // Null also for a widget in a row that still waits.
  Impl::Peer* peer = _impl->Find(iWidget);
  return peer ? peer->qt.data() : nullptr;
}

int ZORVidQtBackend::GetPeerCount() const {
  int count = 0;
  // Records whose Qt widget was deleted are still in the map and are not counted.
  for (const auto& [key, peer] : _impl->peers)
    if (peer.qt) ++count;
  return count;
}

void ZORVidQtBackend::Flush() {
  _impl->Flush();
}

QMenu* ZORVidQtBackend::GetOpenMenu() const {
  return _impl->menu;
}

void ZORVidQtBackend::SetAfterUserAction(std::function<void()> iCallback) {
  _impl->after = std::move(iCallback);
}

void ZORVidQtBackend::SetInputRefused(
    std::function<void(ZORVidWidget*, const QString&)> iCallback) {
  _impl->refused = std::move(iCallback);
}

QString ZORVidQtBackend::GetRefusal(const ZORVidWidget* iWidget) {
  // Tried as a field first, then as a table. Both answer an empty text when nothing is refused,
  // which callers use as the test.
  if (QELExsVidLiteral* literal = LiteralOf(iWidget)) return ToQt(literal->GetInputErrorAndUnits());
  if (auto* table = dynamic_cast<const ZORFmtVidCtlTableView*>(iWidget))
    return ToQt(table->GetRefusedCell().reason);
  return QString();
}
