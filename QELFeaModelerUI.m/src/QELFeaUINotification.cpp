// The base UI notification and its weakly held originators.
#include "QELFeaUINotification.h"

#include "ZORDialog.h"
#include "ZORVid.h"

// Carries the command, frame and widget that a UI notification came from, without keeping them
// alive. The setters store weak references, and the getters go through ResolveOriginator, which
// turns a reference back into a typed pointer at the time of the call. A getter can therefore
// answer null even after its setter was given an object.
ZOR_IMPLEMENT_CLASS(QELFeaUINotification, ZORNotification)

namespace {
// The implementation object behind a weak reference, seen as T, or null.
template <class T>
T* ResolveOriginator(const ZORBaseUnknown_WR& iRef) {
  // The strong reference lasts only until this function returns, so the caller gets a plain
  // pointer that holds no reference of its own.
  ZORBaseUnknown_var spObject = iRef.GetStrong();
  if (!spObject) return nullptr;
  // An originator whose implementation is not a T also reads as null, so callers cannot tell it
  // from one that is gone.
  return dynamic_cast<T*>(spObject->GetImpl());
}
}  // namespace

QELFeaUINotification::QELFeaUINotification() : ZORNotification(0) {}

QELFeaUINotification::QELFeaUINotification(const QELFeaUINotification& iOther)
    : ZORBaseUnknown(iOther),
      ZORNotification(iOther),
      _originatedCommand(iOther._originatedCommand),
      _originatedFrame(iOther._originatedFrame),
      _originatedWidget(iOther._originatedWidget) {}

QELFeaUINotification& QELFeaUINotification::operator=(const QELFeaUINotification& iOther) {
  if (this != &iOther) {
    // The base part is assigned separately, as the lines below cover only this class's members.
    ZORNotification::operator=(iOther);
    _originatedCommand = iOther._originatedCommand;
    _originatedFrame = iOther._originatedFrame;
    _originatedWidget = iOther._originatedWidget;
  }
  return *this;
}

QELFeaUINotification::~QELFeaUINotification() = default;

void QELFeaUINotification::SetOriginatedCommand(ZORStateCommand* ipCommand) {
  _originatedCommand.Set(ipCommand);
}

void QELFeaUINotification::SetOriginatedFrame(ZORVidLayCollection* ipFrame) {
  _originatedFrame.Set(ipFrame);
}

void QELFeaUINotification::SetOriginatedWidget(ZORVidWidget* ipWidget) {
  _originatedWidget.Set(ipWidget);
}

ZORStateCommand* QELFeaUINotification::GetOriginatedCommand() const {
  return ResolveOriginator<ZORStateCommand>(_originatedCommand);
}

ZORVidLayCollection* QELFeaUINotification::GetOriginatedFrame() const {
  return ResolveOriginator<ZORVidLayCollection>(_originatedFrame);
}

ZORVidWidget* QELFeaUINotification::GetOriginatedWidget() const {
  return ResolveOriginator<ZORVidWidget>(_originatedWidget);
}
