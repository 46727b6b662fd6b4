// The base edit frame.
//
// Identity, notifications and their packaging, state commands, callbacks, resource lookup, cell
// spacing, dump and destruction.
#include <gtest/gtest.h>

#include "QELFeaModelerUIServices.h"
#include "QELFeaTestEditFrame.h"
#include "QELFeaUIFocusInNotification.h"
#include "QELFeaUIValueChangedNotification.h"
#include "ZORCatalog.h"
#include "ZORFeature.h"

namespace {

using Strings = ZORListValZORString;

// Checks the base edit frame: its identity, notifications, state commands, callbacks and cell
// spacing, and the search for resource texts. The fixture puts one frame with attributes A and B
// under a root command, and the tests call the frame's protected operations, which the test class
// makes public. Reference counts and weak references show who owns what. ResourceTest extends the
// fixture with a small feature model and message catalogs.
struct FrameTest : ::testing::Test {
  ZORCommand* root = new ZORCommand(nullptr, "root");
  QELFeaTestEditFrame* frame = new QELFeaTestEditFrame(root, "Frame", {"A", "B"});
  void SetUp() override { QELFeaErrorManager::ClearRecords(); }
  void TearDown() override {
    if (root) ZORCommandDeletion(root);
    // The spacing hook is global and outlives the frame, so a hook left in place would change the
    // spacing in later tests.
    QELFeaModelerUIServices::SetCustomSpacingCB(nullptr);
  }
  // Needs at least one record, so call it after an operation that is expected to fail.
  QELFeaErrorRecord LastRecord() { return QELFeaErrorManager::GetRecords().back(); }
};

TEST_F(FrameTest, IdentityDefaultsAndMetaObject) {
  EXPECT_EQ(root, frame->GetParentCommand());
  EXPECT_EQ(root, frame->GetFather());
  EXPECT_EQ(ZORString("Frame"), frame->GetFrameName());
  EXPECT_EQ(ZORString("Frame"), frame->GetName());
  EXPECT_EQ(ZORString("_All"), frame->GetAllString());
  EXPECT_EQ(ZORString("_Support"), frame->GetSupportString());
  EXPECT_EQ(ZORString("Alias"), frame->GetNameString());
  // Each flag starts as the opposite of the expected answer, which proves that both are written.
  unsigned char first = FALSE, second = TRUE;
  EXPECT_EQ(S_OK, frame->IsResizable(first, second));
  EXPECT_EQ(TRUE, first);
  EXPECT_EQ(FALSE, second);
  EXPECT_EQ(S_OK, frame->EnableKeyboardListener());
  EXPECT_EQ(S_OK, frame->DisableKeyboardListener());

  const ZORMetaObject& meta = QELFeaBaseEditFrame::MetaObject();
  EXPECT_STREQ("QELFeaModelerUI", meta.GetModuleName());
  EXPECT_STREQ("ZORVidLayGrid", meta.GetMetaParent()->GetName());
  EXPECT_EQ(&QELIFeaFeatureEditingFrame::ClassIID(),
            ZORDictionary::FindClassInterface("QELFeaBaseEditFrame"));
  QELIFeaFeatureEditingFrame_var spFrame(static_cast<ZORCommand*>(frame));
  EXPECT_NE(NULL_var, spFrame);
  EXPECT_EQ(frame->GetImpl(), spFrame->GetImpl());  // one object behind the interface

  // What the base does not provide.
  auto* base = new QELFeaBaseEditFrame(root, "Base");
  // A plain base frame is used because the test frame overrides the first two operations.
  EXPECT_EQ(E_NOTIMPL, base->BuildWidgets());
  EXPECT_EQ(E_NOTIMPL, base->UpdateFrame({}));
  EXPECT_EQ(E_NOTIMPL, base->ChangeVisibleAttributes("A", {"x"}));
}

TEST_F(FrameTest, StoresOwnerListsPathInfoAndDumps) {
  frame->SetVisibleAttributes({"A"});
  frame->SetExcludedAttributes({"B\\x"});
  EXPECT_EQ((Strings{"A"}), frame->GetVisibleAttributeNames());
  EXPECT_EQ((Strings{"B\\x"}), frame->GetExcludedAttributeNames());

  ZORListValZORUnicodeString names, values;
  frame->DumpFrame(names, values);
  EXPECT_EQ((ZORListValZORUnicodeString{"resourceFile"}), names);
  EXPECT_EQ((ZORListValZORUnicodeString{"\"\""}), values);
  frame->SetResourceFile("Catalog");
  // The dump appends to the lists instead of clearing them, so the second call adds a second
  // entry. Positions start at 1, which makes values[2] the new one.
  frame->DumpFrame(names, values);
  EXPECT_EQ(ZORUnicodeString("\"Catalog\""), values[2]);

  ZORBaseUnknown* leaf = new ZORPathElement;
  ZORPathElement path;
  path.AddChildElement(leaf);
  // The path holds its own reference to the leaf, so the test can give up its reference and still
  // compare the pointer later.
  leaf->Release();
  EXPECT_EQ(nullptr, frame->GetAttributePathInfo());
  frame->SetAttributePathInfo(path);
  ZORPathElement* held = frame->GetAttributePathInfo();
  ASSERT_NE(nullptr, held);
  // The frame keeps a copy of the path, but the copy shares the same leaf object.
  EXPECT_NE(&path, held);
  EXPECT_EQ(leaf, held->FindLeaf());
  frame->SetAttributePathInfo(ZORPathElement());  // the previous one is released (LSan)
  EXPECT_EQ(0, frame->GetAttributePathInfo()->GetSize());
}

TEST_F(FrameTest, NotificationsAreCreatedOnceAndKeptPerKind) {
  // The pointer has to stay the same between calls, because callbacks are registered for it and
  // would miss a notification created anew.
  ZORNotification* first = frame->GetValueChangedNotification();
  EXPECT_EQ(first, frame->GetValueChangedNotification());
  EXPECT_TRUE(first->IsAKindOf("QELFeaUIValueChangedNotification"));
  EXPECT_TRUE(frame->GetFocusInNotification()->IsAKindOf("QELFeaUIFocusInNotification"));
  EXPECT_TRUE(frame->GetFocusOutNotification()->IsAKindOf("QELFeaUIFocusOutNotification"));
  EXPECT_TRUE(
      frame->GetReloadResourcesNotification()->IsAKindOf("QELFeaUIReloadResourcesNotification"));
  EXPECT_NE(first, frame->GetFocusInNotification());
  // The getter hands out the pointer without adding a reference, so callers must not release it.
  EXPECT_EQ(1u, first->GetRefCount());  // owned by the frame only
}

TEST_F(FrameTest, PackagingChecksAndFillsBeforeSending) {
  ZORNotification* out = frame->GetValueChangedNotification();
  int received = 0;
  // Points at the frame's own notification, which lives on after the callback. Each later send
  // rewrites that same object, so the checks below see its current content.
  QELFeaUINotification* seen = nullptr;
  root->AddAnalyseNotificationCB(frame, out, [&](ZORCommand*, ZORNotification* n, ZORCallbackData) {
    ++received;
    seen = dynamic_cast<QELFeaUINotification*>(n);
  });
  auto* widget = new ZORVidCtlLineEditor(frame, "W");

  EXPECT_EQ(E_FAIL, frame->PackageAndSendNotification(nullptr, out, widget));
  EXPECT_EQ("NULL != ipNotifReceiver", LastRecord().text);
  EXPECT_EQ(E_FAIL, frame->PackageAndSendNotification(root, nullptr, widget));
  EXPECT_EQ("NULL != iopOutNotification", LastRecord().text);
  // The cast selects the overload that relays a notification; a bare nullptr would not say which
  // overload is meant.
  EXPECT_EQ(E_FAIL, frame->PackageAndSendNotification(nullptr, out,
                                                      static_cast<ZORNotification*>(nullptr)));
  EXPECT_EQ(0, received);

  ASSERT_EQ(S_OK, frame->PackageAndSendNotification(root, out, widget));
  ASSERT_EQ(1, received);
  EXPECT_EQ(widget, seen->GetOriginatedWidget());
  EXPECT_EQ(frame, seen->GetOriginatedFrame());

  // Relaying a notification that is not a UI notification leaves the originators as they are.
  auto plain = ZORNotification_var::Adopt(new ZORNotification);
  // The originators still come from the previous send, because the outgoing object is reused and
  // the plain notification has none to copy.
  ASSERT_EQ(S_OK, frame->PackageAndSendNotification(root, out, plain.get()));
  EXPECT_EQ(2, received);
  EXPECT_EQ(widget, seen->GetOriginatedWidget());

  // Relaying nothing names the frame alone.
  ASSERT_EQ(S_OK,
            frame->PackageAndSendNotification(root, out, static_cast<ZORNotification*>(nullptr)));
  // Here the widget is cleared, in contrast to the plain notification above, which left it in
  // place.
  EXPECT_EQ(nullptr, seen->GetOriginatedWidget());
  EXPECT_EQ(frame, seen->GetOriginatedFrame());

  // A notification of another class is sent unchanged.
  ASSERT_EQ(S_OK, frame->PackageAndSendNotification(root, plain.get(), widget));
}

TEST_F(FrameTest, StateCommandListsHoldReferencesAsStated) {
  auto* a = new QELFeaTestSelectCmd("A");
  auto* b = new QELFeaTestSelectCmd("B");
  // A null entry is kept and takes a position in this list, whereas the deletion list below drops
  // it.
  frame->AppendAttributeStateCommand(nullptr);
  frame->AppendAttributeStateCommand(a);
  frame->AppendAttributeStateCommand(b);
  // One reference is the test's own from creation and the other belongs to the list.
  EXPECT_EQ(2u, a->GetRefCount());
  ZORListPtrZORBaseUnknown commands;
  frame->GetAttributeStateCommands(commands);
  EXPECT_EQ((ZORListPtrZORBaseUnknown{nullptr, a, b}), commands);
  EXPECT_EQ(2u, a->GetRefCount());  // the copy adds none

  frame->EnableDefaultAttributeStateCommand();  // (null, A, B)
  EXPECT_TRUE(a->IsSelectionEnabled());
  EXPECT_FALSE(b->IsSelectionEnabled());
  // Switched on by hand so that the next call has to reach B too, not just the command that was
  // enabled by default.
  b->EnableSelection();
  frame->DisableAttributeStateCommands();
  EXPECT_FALSE(a->IsSelectionEnabled());
  EXPECT_FALSE(b->IsSelectionEnabled());

  // The deletion list deletes without counting; commands destroyed meanwhile are skipped.
  frame->AppendCommandToDeletionList(nullptr);
  frame->AppendCommandToDeletionList(a);
  frame->AppendCommandToDeletionList(b);
  // The output is replaced, not extended: commands still held three entries from the earlier call.
  frame->GetCommandsInDeletionList(commands);
  EXPECT_EQ((ZORListPtrZORBaseUnknown{a, b}), commands);

  // A weak reference tells whether A still exists without keeping it alive; the raw pointer could
  // not be tested after the deletion.
  ZORBaseUnknown_WR weakA(static_cast<ZORCommand*>(a));
  // Despite its name this gives back the list's references and empties the list. A drops from 2 to
  // 1 and lives on until the deletion list destroys it.
  frame->DeleteAttributeStateCommands();
  frame->GetAttributeStateCommands(commands);
  EXPECT_TRUE(commands.IsEmpty());
  EXPECT_EQ(1u, a->GetRefCount());
  ZORCommandDeletion(b);  // destroyed by someone else first
  frame->DeleteCommandsInDeletionList();
  EXPECT_TRUE(weakA.IsEmpty());
  frame->GetCommandsInDeletionList(commands);
  EXPECT_TRUE(commands.IsEmpty());
}

TEST_F(FrameTest, DestructionReleasesAndDeletesWhatTheFrameHolds) {
  auto* held = new QELFeaTestSelectCmd("Held");
  auto* created = new QELFeaTestSelectCmd("Created");
  // This command is tied to the frame in three ways: as a child, as a state command and through
  // the deletion list. The frame's destruction has to cope with all three and still delete it just
  // once.
  created->SetFather(frame);
  frame->AppendAttributeStateCommand(held);
  frame->AppendAttributeStateCommand(created);
  frame->AppendCommandToDeletionList(created);
  // Makes the frame create a notification, so that its destruction has one to release as well.
  frame->GetFocusInNotification();
  ZORBaseUnknown_WR weakCreated(static_cast<ZORCommand*>(created));
  ZORCommandDeletion(frame);
  EXPECT_TRUE(weakCreated.IsEmpty());
  // The frame returned its reference but did not delete the command, which was not on the deletion
  // list. What remains is the test's own reference, given back next.
  EXPECT_EQ(1u, held->GetRefCount());
  held->Release();
}

TEST_F(FrameTest, AllowableSelectionTypesReachTheNthSupportCommand) {
  auto* s1 = new QELFeaSelectSupportCmd("S1");
  auto* x = new QELFeaTestSelectCmd("X");
  auto* s2 = new QELFeaSelectSupportCmd("S2");
  const ZORRawCollint types{3, 5};
  const Strings typeNames{"Face", "Edge"};
  // No state commands exist yet; a target that cannot be found still counts as success.
  EXPECT_EQ(S_OK, frame->SetAttributeAllowableSelectionTypes("Support1", types, typeNames));

  for (auto* c :
       {static_cast<QELFeaTestSelectCmd*>(s1), x, static_cast<QELFeaTestSelectCmd*>(s2)}) {
    frame->AppendAttributeStateCommand(c);
    // The list now holds the command alive, so the test gives up its own reference.
    c->Release();
  }
  // The number counts support-selection commands and skips others: S1 is 1, X is passed over, and
  // S2 is 2 although it stands third in the list.
  EXPECT_EQ(S_OK, frame->SetAttributeAllowableSelectionTypes("Support2", types, typeNames));
  EXPECT_EQ(0, s1->allowableCalls);
  EXPECT_EQ(0, x->allowableCalls);
  ASSERT_EQ(1, s2->allowableCalls);  // its failure is not passed on
  EXPECT_EQ(types, s2->types);
  EXPECT_EQ(typeNames, s2->typeNames);
  EXPECT_EQ(S_OK, frame->SetAttributeAllowableSelectionTypes("Support3", types, typeNames));
  // There is no third support command, so the total remains at the single call made for Support2.
  EXPECT_EQ(1, s1->allowableCalls + s2->allowableCalls + x->allowableCalls);
}

TEST_F(FrameTest, ClearCallbackMapRemovesEveryRecordedCallback) {
  QELFeaMapOfStringToCallback callbacks;
  auto* child = new ZORVidCtlLineEditor(frame, "W");
  int calls = 0;
  auto count = [&](ZORCommand*, ZORNotification*, ZORCallbackData) { ++calls; };
  auto note = ZORNotification_var::Adopt(new ZORNotification);
  // The same sender, notification and function are registered twice on purpose. Each registration
  // has its own entry in the map, and one send then counts 2.
  callbacks.Put("one", frame->AddAnalyseNotificationCB(child, note, count));
  callbacks.Put("two", frame->AddAnalyseNotificationCB(child, note, count));
  child->SendNotification(frame, note);
  EXPECT_EQ(2, calls);
  EXPECT_EQ(S_OK, frame->ClearCallbackMap(callbacks));
  EXPECT_TRUE(callbacks.IsEmpty());
  // Checked on the frame as well, since emptying the map alone would leave the callbacks active.
  EXPECT_EQ(0, frame->GetCallbackCount());
  child->SendNotification(frame, note);
  EXPECT_EQ(2, calls);
}

// Returns 9 when the frame name and the parent's class name arrive as expected and 7 otherwise, so
// a wrong argument shows up in the result.
int SpacingHook(ZORString iFrame, ZORString iParentClass) {
  return iFrame == "Frame" && iParentClass == "ZORCommand" ? 9 : 7;
}

TEST_F(FrameTest, CellSpacingComesFromTheHookWhenThereIsAParent) {
  // Has the same name as the other frame but no parent, so the hook is not used and the spacing
  // stays at 4. Deleting root does not reach it, hence the explicit deletion below.
  auto* orphan = new QELFeaTestEditFrame(nullptr, "Frame");
  EXPECT_EQ(4, frame->GetDefaultCellSpacing());
  QELFeaModelerUIServices::SetCustomSpacingCB(&SpacingHook);
  EXPECT_EQ(9, frame->GetDefaultCellSpacing());
  EXPECT_EQ(4, orphan->GetDefaultCellSpacing());
  ZORCommandDeletion(orphan);
}

// ---------------------------------------------------------------------------------------------
// Resource lookup on a small model: an entity with a UI catalog holding a sub-feature P that
// aggregates the component T, and a component D directly under the entity.
ZORSpecObject::AttrDecl Component(const char* iName) {
  ZORSpecObject::AttrDecl decl;
  decl.name = iName;
  decl.kind = tk_component;
  return decl;
}

// T and D have a type derived from ZORSimBCValues, which makes them basic components; Plain is a
// Holder and is attached to nothing. P is the name of the feature stored in the attribute Sub, and
// the lookup keys use the feature name.
struct ResourceTest : FrameTest {
  std::shared_ptr<ZORFeatureCatalog> catalog = ZORFeatureCatalog::Create();
  ZORVar<ZORSpecObject> entity, sub, t, d, plain;

  void SetUp() override {
    FrameTest::SetUp();
    // Messages are kept in a global store, so texts defined by one test would otherwise be found
    // by the next.
    ZORCatalogStore::Reset();
    std::string error;
    ASSERT_TRUE(catalog->DeclareType("Load", "ZORFeature", error)) << error;
    ASSERT_TRUE(catalog->DeclareType("Holder", "ZORFeature", error)) << error;
    ASSERT_TRUE(catalog->DeclareType("Values", "ZORSimBCValues", error)) << error;
    entity = catalog->CreateFeature("Load", "Pressure.1");
    entity->SetEntity(true);
    entity->SetResourceFile("LoadUI");
    sub = catalog->CreateFeature("Holder", "P");
    t = catalog->CreateFeature("Values", "T");
    d = catalog->CreateFeature("Values", "D");
    plain = catalog->CreateFeature("Holder", "Plain");
    ASSERT_TRUE(entity->DeclareAttribute(Component("Sub"), error)) << error;
    ASSERT_TRUE(entity->DeclareAttribute(Component("Direct"), error)) << error;
    ASSERT_TRUE(sub->DeclareAttribute(Component("T"), error)) << error;
    ASSERT_EQ(S_OK, sub->SetSpecObject("T", t));
    ASSERT_EQ(S_OK, entity->SetSpecObject("Sub", sub));
    ASSERT_EQ(S_OK, entity->SetSpecObject("Direct", d));
  }
  // The feature handles are dropped before the catalog releases its startups. The base TearDown
  // has to be called explicitly, or root and the spacing hook would stay behind.
  void TearDown() override {
    ZORCatalogStore::Reset();
    entity = sub = t = d = plain = nullptr;
    catalog->ReleaseStartups();
    FrameTest::TearDown();
  }
  // Asks for the key "Label" with the fallback text "default", so a result of "default" means that
  // no catalog had a match.
  HRESULT Lookup(ZORSpecObject* feature, ZORUnicodeString& value) {
    return frame->GetResourceValue(ZORISpecObject_var(feature), "Label", "default", value);
  }
};

TEST_F(ResourceTest, KeysTriedInTheEntityCatalogInOrder) {
  ZORString reference;
  // The keys begin with the entity's reference name, called R below, so it is queried here and not
  // written out.
  ASSERT_EQ(S_OK, ZORSimBasicCompServices::GetReferenceName(entity, reference));
  ZORUnicodeString value;
  ZORMsgCatalog::DefineMessage("LoadUI", reference + ".T.Label", "short");
  EXPECT_EQ(S_OK, Lookup(t, value));
  EXPECT_EQ(ZORUnicodeString("short"), value);
  // The key that includes the parent feature, R.P.T.Label, is tried before R.T.Label, so the new
  // text wins although the short one is still defined.
  ZORMsgCatalog::DefineMessage("LoadUI", reference + ".P.T.Label", "long");
  EXPECT_EQ(S_OK, Lookup(t, value));
  EXPECT_EQ(ZORUnicodeString("long"), value);

  // Directly under the entity only R.D.Label is tried (then the catalog's own keys).
  ZORMsgCatalog::DefineMessage("LoadUI", reference + ".Pressure.1.D.Label", "never");
  // Messages are added from the weakest key to the strongest: each new text has to replace the
  // previous result, which proves the order of the search.
  ZORMsgCatalog::DefineMessage("LoadUI", "D.Label", "component key");
  EXPECT_EQ(S_OK, Lookup(d, value));
  EXPECT_EQ(ZORUnicodeString("component key"), value);
  ZORMsgCatalog::DefineMessage("LoadUI", reference + ".D.Label", "direct");
  EXPECT_EQ(S_OK, Lookup(d, value));
  EXPECT_EQ(ZORUnicodeString("direct"), value);

  // The frame's own catalog comes first.
  frame->SetResourceFile("FrameCatalog");
  // The bare key is enough here, and it wins even though R.D.Label is still defined in the
  // entity's catalog.
  ZORMsgCatalog::DefineMessage("FrameCatalog", "Label", "frame");
  EXPECT_EQ(S_OK, Lookup(d, value));
  EXPECT_EQ(ZORUnicodeString("frame"), value);
}

TEST_F(ResourceTest, OwnerCatalogsAndDefaults) {
  ZORUnicodeString value;
  // The default is filled in although the call fails, so a caller can show the text without
  // checking the result.
  EXPECT_EQ(E_FAIL, Lookup(t, value));  // nothing defined anywhere
  EXPECT_EQ(ZORUnicodeString("default"), value);

  // The resource owner of the parent feature, then the component's own.
  auto owner = catalog->CreateFeature("Holder", "Owner");
  owner->SetResourceFile("OwnerUI");
  // The entity's catalog has no matching text in this test, so the search moves on to the owner
  // set on the parent feature P.
  sub->SetResourceOwnerObject(owner);
  ZORMsgCatalog::DefineMessage("OwnerUI", "Label", "owner");
  EXPECT_EQ(S_OK, Lookup(t, value));
  EXPECT_EQ(ZORUnicodeString("owner"), value);
  // The parent's owner is removed first, so the next text can come from the component's own owner
  // alone.
  sub->SetResourceOwnerObject(nullptr);
  auto own = catalog->CreateFeature("Holder", "Own");
  own->SetResourceFile("OwnUI");
  t->SetResourceOwnerObject(own);
  ZORMsgCatalog::DefineMessage("OwnUI", "T.Label", "own");
  EXPECT_EQ(S_OK, Lookup(t, value));
  EXPECT_EQ(ZORUnicodeString("own"), value);
}

TEST_F(ResourceTest, NotABasicComponent) {
  ZORUnicodeString value;
  // Plain is not a basic component, so the lookup fails. An empty feature handle below gets the
  // same treatment, and both cases still deliver the default text.
  EXPECT_EQ(E_FAIL, Lookup(plain, value));
  EXPECT_EQ(ZORUnicodeString("default"), value);
  EXPECT_EQ(E_FAIL, frame->GetResourceValue(ZORISpecObject_var(), "Label", "default", value));
  EXPECT_EQ(ZORUnicodeString("default"), value);
  // Unless the frame's own catalog already has the text.
  frame->SetResourceFile("FrameCatalog");
  // The frame's catalog is searched before the component check, so a key made of the feature name
  // and "Label" is found even for Plain.
  ZORMsgCatalog::DefineMessage("FrameCatalog", "Plain.Label", "found");
  EXPECT_EQ(S_OK, Lookup(plain, value));
  EXPECT_EQ(ZORUnicodeString("found"), value);
}

}  // namespace
