// The read-only walk's copy of the widget map and its rarer steps.
#include "QELFeaReadOnlyWalk.h"

#include "QELIFea.h"

// Keeps a flattened copy of the widget map, in which each key owns one run of a shared object
// list, and rebuilds it only when the map's revision has moved. With keys of 2 and 3 objects the
// runs start at 0 and 2. The reference returned is to the member, so a later rebuild changes what
// the caller holds. A widget that is itself an editing frame takes the state through that
// interface instead.
const QELFeaReadOnlyWalk::MappedWidgets& QELFeaReadOnlyWalk::Mapped(const WidgetMap& iMap) {
  if (MappedHolds(iMap)) return _mapped;
  _mapped.keys.clear();
  _mapped.objects.clear();
  for (auto entry = iMap.Begin(); !entry.IsEnd(); entry.Next()) {
    const std::vector<ZORBaseUnknown*>& objects = entry.Val().Items();
    _mapped.keys.push_back(MappedKey{entry.Key(), _mapped.objects.size(), objects.size()});
    for (ZORBaseUnknown* object : objects)
      _mapped.objects.push_back(MappedObject{object, QELFeaWidgetReadOnly::TargetOf(object)});
  }
  _mapped.revision = iMap.GetRevision();
  _mapped.known = true;
  return _mapped;
}

HRESULT QELFeaReadOnlyWalk::SetNestedFrameState(unsigned char iReadOnly,
                                                const ZORListValZORString& iAttrNames,
                                                ZORVidWidget& iWidget, bool& oHanded) {
  QELIFeaFeatureEditingFrame_var spNestedFrame(&iWidget);
  oHanded = spNestedFrame != NULL_var;
  if (oHanded) QELFEA_CALL(spNestedFrame->SetReadOnlyState(iReadOnly, iAttrNames));
  return S_OK;
}
