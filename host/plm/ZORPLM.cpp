// The PLM component, containers, access services and the current editor.
#include "ZORPLM.h"

#include <algorithm>

// Gives each model a feature container and a component on demand, and keeps the named containers
// of a component. A feature or container passed in is first traced back to its model, where the
// attached object is looked up under a fixed key and created if absent, so later calls for that
// model get the same one. Named containers are then created in and retrieved from the component's
// list. The current editor is separate: one slot shared by the whole process.
ZOR_IMPLEMENT_INTERFACE(ZORIContainer, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORIPLMComponent, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORFeatCont, ZORIContainer)
ZOR_IMPLEMENT_CLASS(ZORPLMComponent, ZORIPLMComponent)
ZOR_IMPLEMENT_CLASS(ZORFrmEditor, ZORBaseUnknown)

namespace {
// The two keys must differ: under a shared key the cast in Attached would fail for one of the two
// types, and it would attach a new object in place of the other.
constexpr const char* kFeatContKey = "ZORPLM.FeatureContainer";
constexpr const char* kComponentKey = "ZORPLM.Component";

// Accepts a feature or a feature container and gives null for anything else, so callers must test
// the result before using the model.
std::shared_ptr<ZORFeatureCatalog> ModelOf(ZORBaseUnknown* iObject) {
  if (!iObject) return nullptr;
  if (auto* feature = ZORCast<ZORSpecObject>(iObject->GetImpl())) return feature->GetCatalog();
  if (auto* container = ZORCast<ZORFeatCont>(iObject->GetImpl())) return container->GetModel();
  return nullptr;
}

// The object kept with the model under iKey, created by iCreate on first request.
template <class T, class Create>
T* Attached(const std::shared_ptr<ZORFeatureCatalog>& iModel, const char* iKey, Create iCreate) {
  if (auto* found = ZORCast<T>(iModel->GetAttachedObject(iKey))) return found;
  // Adopt takes over the reference that comes with new. It is dropped on return, so the returned
  // plain pointer stays valid through the reference kept by the model: attaching has to come
  // first.
  ZORVar<T> created = ZORVar<T>::Adopt(iCreate());
  iModel->SetAttachedObject(iKey, created.get());
  return created.get();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
ZORFeatCont::ZORFeatCont(std::weak_ptr<ZORFeatureCatalog> iModel, const ZORString& iType,
                         const ZORString& iSuperType, const ZORString& iName)
    : _model(std::move(iModel)), _type(iType), _superType(iSuperType), _name(iName) {}

ZORBaseUnknown* ZORFeatCont::GetApplicativeObject(const std::string& iKey) const {
  auto it = _objects.find(iKey);
  return it == _objects.end() ? nullptr : it->second.get();
}

void ZORFeatCont::SetApplicativeObject(const std::string& iKey, ZORBaseUnknown* iObject) {
  // Null removes the entry, so the map holds no null objects and a missing key is the one form of
  // "none".
  if (iObject)
    _objects[iKey] = iObject;
  else
    _objects.erase(iKey);
}

std::vector<std::string> ZORFeatCont::GetExtensionTypes() const {
  std::vector<std::string> types{_type.str()};
  // The supertype is listed only when it adds something: type A with supertype B gives A, B, while
  // equal or empty supertypes give the type alone.
  if (!_superType.IsEmpty() && _superType != _type) types.push_back(_superType.str());
  return types;
}

// ---------------------------------------------------------------------------------------------
ZORIContainer_var ZORPLMComponent::FindContainer(const ZORString& iName) const {
  // AddContainer refuses duplicate names, so the first match is the only one.
  for (const auto& c : _containers)
    if (c->GetContainerName() == iName) return ZORIContainer_var(c.get());
  return NULL_var;
}

void ZORPLMComponent::ListContainerNames(ZORListValZORString& oNames) const {
  oNames.RemoveAll();
  for (const auto& c : _containers) oNames.Append(c->GetContainerName());
}

// A null or unnamed container, or a name already taken, is refused and the list stays as it was.
HRESULT ZORPLMComponent::AddContainer(ZORFeatCont* iContainer) {
  if (!iContainer || iContainer->GetContainerName().IsEmpty() ||
      FindContainer(iContainer->GetContainerName()) != NULL_var)
    return E_INVALIDARG;
  _containers.emplace_back(iContainer);
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
ZORIContainer_var ZORSimAccessServices::GetFeatContainer(ZORBaseUnknown* iFeature) {
  // Stricter than ModelOf, which would also accept a container: only features are served here.
  if (!iFeature || !ZORCast<ZORSpecObject>(iFeature->GetImpl())) return NULL_var;
  std::shared_ptr<ZORFeatureCatalog> model = ModelOf(iFeature);
  if (!model) return NULL_var;
  return ZORIContainer_var(Attached<ZORFeatCont>(model, kFeatContKey, [&] {
    // The container takes the model as a weak_ptr. An owning pointer would form a cycle, since the
    // model holds the container.
    return new ZORFeatCont(model, "ZORFeatCont", "ZORFeatCont", "FeatureContainer");
  }));
}

HRESULT ZORSimAccessServices::GetPLMCompFromFeature(ZORBaseUnknown* iObject,
                                                    ZORIPLMComponent_var& oComponent) {
  std::shared_ptr<ZORFeatureCatalog> model = ModelOf(iObject);
  if (!model) return E_INVALIDARG;
  oComponent =
      Attached<ZORPLMComponent>(model, kComponentKey, [&] { return new ZORPLMComponent(model); });
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
HRESULT ZORPLMApplicativeContainerServices::Retrieve(ZORIPLMComponent* iComponent,
                                                     const ZORString& iName,
                                                     ZORIContainer_var& oContainer) {
  if (!iComponent || iName.IsEmpty()) return E_INVALIDARG;
  oContainer = iComponent->FindContainer(iName);
  // S_FALSE also passes SUCCEEDED, so a caller must compare with S_OK or test oContainer to learn
  // that nothing was found.
  return oContainer == NULL_var ? S_FALSE : S_OK;
}

HRESULT ZORPLMApplicativeContainerServices::Create(ZORIPLMComponent* iComponent,
                                                   const ZORString& iType,
                                                   const ZORString& iSuperType,
                                                   const ZORString& iName,
                                                   ZORIContainer_var& oContainer) {
  // The concrete class is needed for AddContainer and GetModel, so another implementation of the
  // interface is refused.
  auto* component = iComponent ? ZORCast<ZORPLMComponent>(iComponent->GetImpl()) : nullptr;
  if (!component || iType.IsEmpty() || iName.IsEmpty()) return E_INVALIDARG;
  ZORVar<ZORFeatCont> created =
      ZORVar<ZORFeatCont>::Adopt(new ZORFeatCont(component->GetModel(), iType, iSuperType, iName));
  // On a refused name, created releases the new container on return and oContainer keeps its
  // former value.
  if (HRESULT rc = component->AddContainer(created.get()); FAILED(rc)) return rc;
  oContainer = created.get();
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
namespace {
// A static inside the function is built on first use, so it does not depend on the initialization
// order of other globals.
ZORBaseUnknown_WR& CurrentEditor() {
  static ZORBaseUnknown_WR editor;
  return editor;
}
}  // namespace

ZORFrmEditor* ZORFrmEditor::GetCurrentEditor() {
  return ZORCast<ZORFrmEditor>(CurrentEditor().Peek());
}

void ZORFrmEditor::SetCurrentEditor(ZORFrmEditor* iEditor) {
  CurrentEditor() = iEditor;
}

HRESULT ZORSimAccessServicesUI::GetSpecManagerFrom(ZORFrmEditor* iEditor,
                                                   ZORBaseUnknown_var& oManager) {
  if (!iEditor) return E_INVALIDARG;
  ZORISpecObject_var root = iEditor->GetRootObject();
  // A missing root object is reported just like a missing editor, and oManager is left untouched
  // in both cases.
  if (root == NULL_var) return E_INVALIDARG;
  oManager = root;
  return S_OK;
}
