// Host PLM layer: a model's PLM component, its containers and services, the current editor.
//
// A model's PLM component with its applicative containers, the services that reach them from a
// feature or from the current editor, and the current editor.
//
// A model has one PLM component, created on first request and kept with the model's feature
// catalog (it goes with the model). The component holds applicative containers by name;
// another component offers its services on a container type through an extension registered
// for that type (the plot component serves "ZORFeatContVolatile"), and keeps what it needs in
// the container's applicative objects.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ZORBase.h"
#include "ZORFeature.h"

class ZORIContainer : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORIContainer)
 public:
  virtual const ZORString& GetContainerName() const = 0;
  virtual const ZORString& GetContainerType() const = 0;
  virtual const ZORString& GetContainerSuperType() const = 0;
  // Objects kept in the container by key (one reference each; null removes).
  virtual ZORBaseUnknown* GetApplicativeObject(const std::string& iKey) const = 0;
  virtual void SetApplicativeObject(const std::string& iKey, ZORBaseUnknown* iObject) = 0;
};
ZOR_DECLARE_VAR(ZORIContainer)

class ZORIPLMComponent : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORIPLMComponent)
 public:
  // The applicative container of that name, or null.
  virtual ZORIContainer_var FindContainer(const ZORString& iName) const = 0;
  virtual void ListContainerNames(ZORListValZORString& oNames) const = 0;
};
ZOR_DECLARE_VAR(ZORIPLMComponent)

// A container of a model: the model's feature container ("ZORFeatCont") or an applicative
// container. Its extension types are its type then its super type.
class ZORFeatCont : public virtual ZORIContainer {
  ZOR_DECLARE_CLASS(ZORFeatCont)
 public:
  ZORFeatCont(std::weak_ptr<ZORFeatureCatalog> iModel, const ZORString& iType,
              const ZORString& iSuperType, const ZORString& iName);

  const ZORString& GetContainerName() const override { return _name; }
  const ZORString& GetContainerType() const override { return _type; }
  const ZORString& GetContainerSuperType() const override { return _superType; }
  ZORBaseUnknown* GetApplicativeObject(const std::string& iKey) const override;
  void SetApplicativeObject(const std::string& iKey, ZORBaseUnknown* iObject) override;
  std::vector<std::string> GetExtensionTypes() const override;

  // The model (feature catalog) the container belongs to; empty once the model is gone.
  std::shared_ptr<ZORFeatureCatalog> GetModel() const { return _model.lock(); }

 private:
  std::weak_ptr<ZORFeatureCatalog> _model;
  ZORString _type, _superType, _name;
  std::unordered_map<std::string, ZORBaseUnknown_var> _objects;
};

class ZORPLMComponent : public virtual ZORIPLMComponent {
  ZOR_DECLARE_CLASS(ZORPLMComponent)
 public:
  explicit ZORPLMComponent(std::weak_ptr<ZORFeatureCatalog> iModel) : _model(std::move(iModel)) {}

  ZORIContainer_var FindContainer(const ZORString& iName) const override;
  void ListContainerNames(ZORListValZORString& oNames) const override;
  // E_INVALIDARG for an empty name or a name already taken.
  HRESULT AddContainer(ZORFeatCont* iContainer);
  std::weak_ptr<ZORFeatureCatalog> GetModel() const { return _model; }

 private:
  std::weak_ptr<ZORFeatureCatalog> _model;
  std::vector<ZORVar<ZORFeatCont>> _containers;
};

class ZORSimAccessServices {
 public:
  // The feature container of the model that holds iFeature (a feature of a model); null for
  // anything else.
  static ZORIContainer_var GetFeatContainer(ZORBaseUnknown* iFeature);
  // The PLM component of the model of iObject (a feature or a container of a model), created
  // on first request. E_INVALIDARG (output unchanged) when iObject belongs to no model.
  static HRESULT GetPLMCompFromFeature(ZORBaseUnknown* iObject, ZORIPLMComponent_var& oComponent);
};

class ZORPLMApplicativeContainerServices {
 public:
  // The container named iName of the component: S_OK with it, S_FALSE and a null output when
  // the component has none of that name. E_INVALIDARG for a null component or an empty name.
  static HRESULT Retrieve(ZORIPLMComponent* iComponent, const ZORString& iName,
                          ZORIContainer_var& oContainer);
  // A new container of the component. E_INVALIDARG for a null component, an empty type or
  // name, or a name already taken (nothing is created then).
  static HRESULT Create(ZORIPLMComponent* iComponent, const ZORString& iType,
                        const ZORString& iSuperType, const ZORString& iName,
                        ZORIContainer_var& oContainer);
};

// An editor: a window editing one model, shown by its root feature. The current editor is a
// weak reference: it is not owned and reads null once the editor is gone.
class ZORFrmEditor : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORFrmEditor)
 public:
  explicit ZORFrmEditor(ZORISpecObject* iRoot) : _root(iRoot) {}

  ZORISpecObject_var GetRootObject() const { return _root; }
  static ZORFrmEditor* GetCurrentEditor();
  static void SetCurrentEditor(ZORFrmEditor* iEditor);

 private:
  ZORISpecObject_var _root;
};

class ZORSimAccessServicesUI {
 public:
  // The simulation representation manager of the editor: its root feature. E_INVALIDARG for a
  // null editor or one without root.
  static HRESULT GetSpecManagerFrom(ZORFrmEditor* iEditor, ZORBaseUnknown_var& oManager);
};
