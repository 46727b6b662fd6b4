// How each type of attribute value is read and written through QELFeaObjectAccess, for the
// commit path of the values frame's handlers (Value::Type, Value::Get, Value::Set).
#pragma once

#include "ZORBase.h"
#include "ZORFeature.h"

namespace QELFeaValueAccess {
// How each kind of value is read and written through QELFeaObjectAccess.
struct BooleanValue {
  using Type = unsigned char;
  [[nodiscard]] static HRESULT Get(QELFeaObjectAccess& a, const ZORString& n, Type& v) {
    return a.GetBoolean(n, v, 0);
  }
  [[nodiscard]] static HRESULT Set(QELFeaObjectAccess& a, const ZORString& n, Type v) {
    return a.SetBoolean(n, v, 0);
  }
};
struct IntegerValue {
  using Type = int;
  [[nodiscard]] static HRESULT Get(QELFeaObjectAccess& a, const ZORString& n, Type& v) {
    return a.GetInteger(n, v, 0);
  }
  [[nodiscard]] static HRESULT Set(QELFeaObjectAccess& a, const ZORString& n, Type v) {
    return a.SetInteger(n, v, 0);
  }
};
// A radio pair on an integer: an unreadable value counts as 0.
struct RadioIntegerValue : IntegerValue {
  [[nodiscard]] static HRESULT Get(QELFeaObjectAccess& a, const ZORString& n, Type& v) {
    if (FAILED(a.GetInteger(n, v, 0))) v = 0;
    return S_OK;
  }
};
struct DoubleValue {
  using Type = double;
  [[nodiscard]] static HRESULT Get(QELFeaObjectAccess& a, const ZORString& n, Type& v) {
    return a.GetDouble(n, v, 0);
  }
  [[nodiscard]] static HRESULT Set(QELFeaObjectAccess& a, const ZORString& n, Type v) {
    return a.SetDouble(n, v, 0);
  }
};
struct StringValue {
  using Type = ZORUnicodeString;
  [[nodiscard]] static HRESULT Get(QELFeaObjectAccess& a, const ZORString& n, Type& v) {
    return a.GetString(n, v, 0);
  }
  [[nodiscard]] static HRESULT Set(QELFeaObjectAccess& a, const ZORString& n, const Type& v) {
    return a.SetString(n, v, 0);
  }
};
}  // namespace QELFeaValueAccess
