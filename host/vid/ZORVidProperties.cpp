// Property meta-classes: named properties of a class, read and written by name.
#include "ZORVid.h"

// Keeps a list of named properties for one class and reads or writes them on an object through the
// getter and setter stored with each. AddProperty fills the list, FindProperty looks names up, and
// the two value methods check the object's class before they call the stored function.
// ZORVidBuildPropertyMetaClass creates a meta-class from a builder name through ZORDictionary.
ZOR_IMPLEMENT_CLASS(ZORVidPropertyMetaClass, ZORBaseUnknown)

ZORVidPropertyMetaClass::ZORVidPropertyMetaClass(const ZORString& iClassName,
                                                 const ZORString& iBaseClassName, Factory iFactory)
    : _className(iClassName), _baseClassName(iBaseClassName), _factory(std::move(iFactory)) {}

void ZORVidPropertyMetaClass::AddProperty(ZORVidProperty iProperty) {
  // A property needs a name and a getter; without them it is dropped silently. The setter may be
  // missing, which makes the property read-only.
  if (iProperty.name.IsEmpty() || !iProperty.getter) return;
  for (ZORVidProperty& existing : _properties) {
    if (existing.name == iProperty.name) {
      // A repeated name replaces the earlier property in place, so names stay unique and positions
      // do not change.
      existing = std::move(iProperty);
      return;
    }
  }
  _properties.push_back(std::move(iProperty));
}

// Positions count from 1: position 1 is the first entry, and 0 gives null. The pointer leads into
// the list itself, so do not keep it across a later AddProperty.
const ZORVidProperty* ZORVidPropertyMetaClass::GetProperty(int iPosition) const {
  if (iPosition < 1 || iPosition > GetPropertyCount()) return nullptr;
  return &_properties[static_cast<size_t>(iPosition - 1)];
}

// Searches only this meta-class's own list; the base class name is not followed.
const ZORVidProperty* ZORVidPropertyMetaClass::FindProperty(const ZORString& iName) const {
  for (const ZORVidProperty& property : _properties)
    if (property.name == iName) return &property;
  return nullptr;
}

HRESULT ZORVidPropertyMetaClass::GetPropertyValue(ZORBaseUnknown* iObject, const ZORString& iName,
                                                  ZORVidPropertyValue& oValue) const {
  const ZORVidProperty* property = FindProperty(iName);
  // The class test must come before the getter, which receives only a ZORBaseUnknown pointer. On
  // failure oValue is left untouched.
  if (!property || !iObject || !iObject->IsAKindOf(_className.str())) return E_INVALIDARG;
  oValue = property->getter(iObject);
  return S_OK;
}

HRESULT ZORVidPropertyMetaClass::SetPropertyValue(ZORBaseUnknown* iObject, const ZORString& iName,
                                                  const ZORVidPropertyValue& iValue) const {
  const ZORVidProperty* property = FindProperty(iName);
  if (!property || !iObject || !iObject->IsAKindOf(_className.str())) return E_INVALIDARG;
  // E_FAIL marks a known property without a setter, as opposed to E_INVALIDARG for an unknown name
  // or an unsuitable object.
  if (!property->setter) return E_FAIL;
  return property->setter(iObject, iValue);
}

ZORVidPropertyMetaClass_var ZORVidBuildPropertyMetaClass(const ZORString& iBuilderName) {
  // The first var adopts the created object, and the typed var is then built from it.
  auto spCreated = ZORBaseUnknown_var::Adopt(ZORDictionary::CreateFromBuilder(iBuilderName.str()));
  return ZORVidPropertyMetaClass_var(spCreated);
}
