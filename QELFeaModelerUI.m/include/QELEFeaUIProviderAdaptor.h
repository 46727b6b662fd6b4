// Base of the module's UI providers: the extensions through which the host asks a basic
// component for its editing frame or command, and for parameters and sub-objects by path.
// The frame and command operations answer E_NOTIMPL here; each provider overrides those it
// offers.
#pragma once

#include <cstdint>

#include "QELIFea.h"
#include "ZORBase.h"

class QELEFeaUIProviderAdaptor : public ZORExtension, public QELIFeaUIProvider {
  ZOR_DECLARE_CLASS(QELEFeaUIProviderAdaptor)
 public:
  QELEFeaUIProviderAdaptor() = default;
  ~QELEFeaUIProviderAdaptor() override = default;

  [[nodiscard]] HRESULT GetFrame(ZORCommand* iFather, const ZORString& iName,
                                 const ZORListValZORString& iAttrNames,
                                 const ZORListValZORString& iExclAttrPathNames,
                                 const ZORPathElement& iPath, ZORVidLayGrid*& oFrame) override;
  [[nodiscard]] HRESULT GetFrame(ZORCommand* iFather, const ZORString& iName,
                                 const ZORListValZORString& iAttrNames,
                                 const ZORListValZORString& iExclAttrPathNames,
                                 ZORVidLayGrid*& oFrame) override;
  [[nodiscard]] HRESULT GetCommand(const ZORString& iName, std::uint64_t iFlags,
                                   ZORCommandMode iMode, ZORStateCommand*& oCommand) override;
  [[nodiscard]] HRESULT SetResourceFile(const ZORString& iResourceFile) override;
  // The parameter reached by the attribute path: S_OK when one was found, S_FALSE (1) when
  // none was, a failure code when an object on the path cannot be read.
  [[nodiscard]] HRESULT GetAttribute(const ZORString& iAttrName, ZORINveParm_var& oParm) override;
  // The object reached by the path (names that lead nowhere are skipped): S_OK, or S_FALSE
  // when it is null.
  [[nodiscard]] HRESULT GetComponent(const ZORString& iName,
                                     ZORBaseUnknown_var& oComponent) override;

 protected:
  // The catalog given by SetResourceFile, for the frames the provider builds.
  const ZORString& GetResourceFile() const { return _resourceFile; }

 private:
  // Splits an attribute path at every backslash.
  static ZORListValZORString SplitPath(const ZORString& iPath);

  ZORString _resourceFile;
};
