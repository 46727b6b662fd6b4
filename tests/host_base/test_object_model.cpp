// Object model: handles, one count across interfaces, weak references, kinds, extensions, lists.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "ZORBase.h"

namespace {

// Interfaces derive virtually from ZORBaseUnknown, so an object that implements several of them
// holds one base part and with it one reference count.
class IShape : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(IShape)
 public:
  virtual double Area() const = 0;
};
ZOR_IMPLEMENT_INTERFACE(IShape, ZORBaseUnknown)
ZOR_DECLARE_VAR(IShape)

class INamed : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(INamed)
 public:
  virtual std::string Name() const = 0;
};
ZOR_IMPLEMENT_INTERFACE(INamed, ZORBaseUnknown)
ZOR_DECLARE_VAR(INamed)

int gAlive = 0;

// gAlive goes up in the constructor and down in the destructor, so a test can tell that the last
// release really destroyed the object. The class does not implement INamed, which gives the tests
// a query that must fail.
class Square : public IShape {
  ZOR_DECLARE_CLASS(Square)
 public:
  Square() { ++gAlive; }
  ~Square() override { --gAlive; }
  double Area() const override { return 4.0; }
};
ZOR_IMPLEMENT_CLASS(Square, ZORBaseUnknown)

class NamedSquare : public Square, public INamed {
  ZOR_DECLARE_CLASS(NamedSquare)
 public:
  std::string Name() const override { return "square"; }
};
// Only Square is named as parent here. INamed comes in through the C++ base list alone, yet
// IsAKindOf must answer for it too.
ZOR_IMPLEMENT_CLASS(NamedSquare, Square)

// A feature-like object whose extension types form a small type hierarchy.
class Feature : public ZORBaseUnknown {
  ZOR_DECLARE_CLASS(Feature)
 public:
  explicit Feature(std::vector<std::string> types) : _types(std::move(types)) {}
  // An extension registered for any name in this list is meant to be found on the object, which is
  // how one Feature can act as a derived type.
  std::vector<std::string> GetExtensionTypes() const override { return _types; }

 private:
  std::vector<std::string> _types;
};
ZOR_IMPLEMENT_CLASS(Feature, ZORBaseUnknown)

class NameExtension : public ZORExtension, public INamed {
  ZOR_DECLARE_CLASS(NameExtension)
 public:
  // The text depends on the extended object, so a test can tell a bound extension from one that
  // was merely constructed.
  std::string Name() const override { return GetExtendedObject() ? "extended" : "unbound"; }
};
ZOR_IMPLEMENT_CLASS(NameExtension, ZORExtension)

TEST(ObjectModel, HandlesCountReferencesAndEmptyOnMissingInterface) {
  {
    // Adopt takes over the reference that the new object starts with, so the count stays at 1.
    IShape_var shape = IShape_var::Adopt(new Square);
    EXPECT_EQ(1, gAlive);
    EXPECT_EQ(1u, shape->GetRefCount());
    INamed_var named(shape);  // Square lacks INamed
    EXPECT_TRUE(NULL_var == named);
    EXPECT_EQ(1u, shape->GetRefCount());
    // A conversion that succeeds takes a reference of its own, 1 + 1 = 2, while the failed one
    // above left the count alone.
    ZORBaseUnknown_var unknown(shape);
    EXPECT_EQ(2u, shape->GetRefCount());
    EXPECT_EQ(unknown->GetImpl(), shape->GetImpl());
  }
  EXPECT_EQ(0, gAlive);
}

TEST(ObjectModel, EmptyHandleUseIsReported) {
  INamed_var empty;
  EXPECT_THROW(empty->Name(), ZORNullHandleError);
  EXPECT_THROW((void)*empty, ZORNullHandleError);
}

TEST(ObjectModel, OneCountAcrossInterfaces) {
  auto* object = new NamedSquare;
  // Unlike Adopt, this constructor adds a reference. The new object starts at 1, shape makes it 2
  // and named makes it 3. The closing Release gives back the first one, and the two handles then
  // let go of the rest.
  IShape_var shape(static_cast<IShape*>(object));
  INamed_var named(shape);
  ASSERT_TRUE(NULL_var != named);
  EXPECT_EQ("square", named->Name());
  EXPECT_EQ(3u, object->GetRefCount());
  EXPECT_EQ(named->GetImpl(), shape->GetImpl());
  object->Release();
}

TEST(ObjectModel, WeakReferenceEmptiesWhenObjectGoes) {
  // Declared outside the block so that it outlives the object it refers to.
  ZORBaseUnknown_WR weak;
  {
    IShape_var shape = IShape_var::Adopt(new Square);
    weak = shape.get();
    ZORBaseUnknown_WR copy(weak);
    // GetStrong returns a temporary handle that is gone at the end of the statement, so it does
    // not keep the object alive past the block.
    EXPECT_EQ(shape->GetImpl(), copy.GetStrong()->GetImpl());
  }
  EXPECT_TRUE(weak.IsEmpty());
  EXPECT_TRUE(NULL_var == weak.GetStrong());
}

TEST(ObjectModel, IsAKindOfAcceptsClassesBasesAndInterfaces) {
  ZORBaseUnknown_var object = ZORBaseUnknown_var::Adopt(static_cast<IShape*>(new NamedSquare));
  EXPECT_STREQ("NamedSquare", object->IsA());
  for (const char* name : {"NamedSquare", "Square", "ZORBaseUnknown", "IShape", "INamed"})
    EXPECT_TRUE(object->IsAKindOf(name)) << name;
  // A class that exists but is unrelated and a name that no class has both answer false, with no
  // error.
  EXPECT_FALSE(object->IsAKindOf("Feature"));
  EXPECT_FALSE(object->IsAKindOf("NoSuchClass"));
  EXPECT_STREQ("tests", Square::MetaObject().GetModuleName());
  EXPECT_STREQ("Square", NamedSquare::MetaObject().GetMetaParent()->GetName());
}

TEST(ObjectModel, ExtensionFoundOnDerivedType) {
  ZORExtensionRegistry::Register("BaseFeature", INamed::ClassIID(), NameExtension::MetaObject(),
                                 [] { return new NameExtension; });
  ZORBaseUnknown_var derived =
      ZORBaseUnknown_var::Adopt(new Feature({"DerivedFeature", "BaseFeature"}));
  ZORBaseUnknown_var other = ZORBaseUnknown_var::Adopt(new Feature({"OtherFeature"}));
  // Feature does not implement INamed itself. The handle is filled through the registry:
  // "DerivedFeature" has no entry, "BaseFeature" has one.
  INamed_var named(derived);
  ASSERT_TRUE(NULL_var != named);
  EXPECT_EQ("extended", named->Name());
  EXPECT_STREQ("NameExtension", named->IsA());
  EXPECT_EQ(derived.get(), ZORCast<ZORExtension>(named->GetImpl())->GetExtendedObject());
  // Each query yields a new extension bound to the object.
  INamed_var again(derived);
  // Both extensions are alive here, so different addresses prove that they are different objects.
  EXPECT_NE(named.get(), again.get());
  EXPECT_TRUE(NULL_var == INamed_var(other));
  // The registration is not tied to the objects above and would otherwise stay in place for later
  // tests.
  ZORExtensionRegistry::Unregister("BaseFeature", INamed::ClassIID());
}

TEST(Lists, OneBasedWithLocateAnsweringZero) {
  ZORListValZORString list{"a", "b"};
  list.Append("c");
  EXPECT_EQ(3, list.Size());
  EXPECT_EQ("a", list[1]);
  // Positions run from 1 to Size(), which leaves 0 free to mean "not found".
  EXPECT_EQ(2, list.Locate("b"));
  EXPECT_EQ(0, list.Locate("z"));
  // The later elements move down, {"a", "b", "c"} becoming {"b", "c"}, so position 3 is now past
  // the end.
  list.RemovePosition(1);
  EXPECT_EQ("b", list[1]);
  EXPECT_THROW(list[0], std::out_of_range);
  EXPECT_THROW(list[3], std::out_of_range);
}

TEST(Env, DefinedVariablesAnswerNonNull) {
  unsetenv("QEL_TEST_VARIABLE");
  EXPECT_EQ(nullptr, ZORGetEnv("QEL_TEST_VARIABLE"));
  setenv("QEL_TEST_VARIABLE", "", 1);
  EXPECT_NE(nullptr, ZORGetEnv("QEL_TEST_VARIABLE"));
  unsetenv("QEL_TEST_VARIABLE");
}

TEST(Env, SwitchesReadEachVariableIntoItsField) {
  struct Case {
    const char* variable;
    std::function<bool(const ZORSwitches&)> on;
  };
  // The inner lambda copies the member pointer because it outlives this call; a reference to
  // iField would dangle.
  const auto text = [](std::optional<std::string> ZORSwitches::*iField) {
    return [iField](const ZORSwitches& iSwitches) {
      return (iSwitches.*iField).has_value() && *(iSwitches.*iField) == "x=1";
    };
  };
  const auto flag = [](bool ZORSwitches::*iField) {
    return [iField](const ZORSwitches& iSwitches) { return iSwitches.*iField; };
  };
  const Case cases[] = {
      {"QEL_RESOURCE_PATH", text(&ZORSwitches::resourcePath)},
      {"QEL_MODULE_PATH", text(&ZORSwitches::modulePath)},
      {"QELFEA_TRACE", text(&ZORSwitches::trace)},
      {"QELFEA_RECORD_LEVELS", text(&ZORSwitches::recordLevels)},
      {"QEL_FEA_ENHANCED_DUMP", flag(&ZORSwitches::enhancedDump)},
      {"QEL_KW_FORMULAS", flag(&ZORSwitches::formulas)},
      {"QELFEA_EXSLITERAL_SETEDITORNAME", flag(&ZORSwitches::editorNames)},
      {"QELFEA_NOFILTERINGUI", flag(&ZORSwitches::allAttributes)},
      {"QELFEA_OLD_TABLE", flag(&ZORSwitches::oldTable)},
  };
  // Starts from a known state, whatever the environment of the test run defines.
  for (const Case& c : cases) unsetenv(c.variable);
  setenv("QEL_KW_FORMULAS_NOT", "1", 1);  // a longer name is another variable
  for (const Case& c : cases) {
    EXPECT_FALSE(c.on(ZORSwitches::Read())) << c.variable << " unset";
    setenv(c.variable, "x=1", 1);  // the value runs to the end, '=' included
    const ZORSwitches switches = ZORSwitches::Read();
    EXPECT_TRUE(c.on(switches)) << c.variable;
    for (const Case& other : cases)
      if (&other != &c) {
        // Catches a variable that also reaches another variable's field.
        EXPECT_FALSE(other.on(switches)) << other.variable << " with " << c.variable;
      }
    // Keeps exactly one of the listed variables set in each round.
    unsetenv(c.variable);
  }
  unsetenv("QEL_KW_FORMULAS_NOT");
  setenv("QEL_KW_FORMULAS", "", 1);  // defined with no value: on
  EXPECT_TRUE(ZORSwitches::Read().formulas);
  unsetenv("QEL_KW_FORMULAS");
}

}  // namespace
