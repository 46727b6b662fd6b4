// Sibling UI interfaces that feature-editing modules implement or call.
//
// The UI provider a basic component answers, the editing frame and the editing command, and the
// notification a table sends when the user selects rows.
//
// Implementations derive from these interfaces next to their platform base class (plain
// multiple inheritance; every interface derives virtually from ZORBaseUnknown, so one object
// keeps one reference count across its interfaces).
#pragma once

#include <cstdint>

#include "ZORBase.h"
#include "ZORCommand.h"
#include "ZORDialog.h"
#include "ZORFeature.h"
#include "ZORVid.h"

// What a basic component answers when the host asks it for its editing frame or command.
class QELIFeaUIProvider : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(QELIFeaUIProvider)
 public:
  // A frame for the object reached by iPath, child of iFather, showing the visible paths
  // iAttrNames without the excluded paths iExclAttrPathNames.
  virtual HRESULT GetFrame(ZORCommand* iFather, const ZORString& iName,
                           const ZORListValZORString& iAttrNames,
                           const ZORListValZORString& iExclAttrPathNames,
                           const ZORPathElement& iPath, ZORVidLayGrid*& oFrame) = 0;
  // A frame for the extended object itself.
  virtual HRESULT GetFrame(ZORCommand* iFather, const ZORString& iName,
                           const ZORListValZORString& iAttrNames,
                           const ZORListValZORString& iExclAttrPathNames,
                           ZORVidLayGrid*& oFrame) = 0;
  // A state command editing the extended object.
  virtual HRESULT GetCommand(const ZORString& iName, std::uint64_t iFlags, ZORCommandMode iMode,
                             ZORStateCommand*& oCommand) = 0;
  // The message catalog the frames take their texts from.
  virtual HRESULT SetResourceFile(const ZORString& iResourceFile) = 0;
  // The knowledge parameter reached by the attribute path iAttrName.
  virtual HRESULT GetAttribute(const ZORString& iAttrName, ZORINveParm_var& oParm) = 0;
  // The object reached by the attribute path iName.
  virtual HRESULT GetComponent(const ZORString& iName, ZORBaseUnknown_var& oComponent) = 0;
};
ZOR_DECLARE_VAR(QELIFeaUIProvider)

// A frame editing some attributes of one feature, as its owner and its parent frames see it.
class QELIFeaFeatureEditingFrame : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(QELIFeaFeatureEditingFrame)
 public:
  // Refreshes the widgets of the named attribute paths from the feature.
  virtual HRESULT UpdateFrame(const ZORListValZORString& iAttrNames) = 0;
  // Makes the named attribute paths read-only or editable; an empty list names all of them.
  virtual HRESULT SetReadOnlyState(unsigned char iReadOnly,
                                   const ZORListValZORString& iAttrNames) = 0;
  // The state commands the host must run for this frame (plain pointers, nulls allowed).
  virtual HRESULT GetAttributeStateCommands(ZORListPtrZORBaseUnknown& oCommands) = 0;
  virtual HRESULT DeleteAttributeStateCommands() = 0;
  // Restricts what the support field iAttrName may select.
  virtual HRESULT SetAttributeAllowableSelectionTypes(const ZORString& iAttrName,
                                                      const ZORRawCollint& iTypes,
                                                      const ZORListValZORString& iTypeNames) = 0;
  virtual HRESULT IsResizable(unsigned char& oFirst, unsigned char& oSecond) = 0;
  // The frame's notification objects: one per kind, the same object on every call.
  virtual ZORNotification* GetFocusInNotification() = 0;
  virtual ZORNotification* GetFocusOutNotification() = 0;
  virtual ZORNotification* GetValueChangedNotification() = 0;
  virtual ZORNotification* GetReloadResourcesNotification() = 0;
  virtual HRESULT EnableKeyboardListener() = 0;
  virtual HRESULT DisableKeyboardListener() = 0;
};
ZOR_DECLARE_VAR(QELIFeaFeatureEditingFrame)

// A state command that owns an editing frame, as the host and parent frames see it.
class QELIFeaFeatureEditingCommand : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(QELIFeaFeatureEditingCommand)
 public:
  // Builds the command's frame with the given name and visible and excluded paths.
  virtual HRESULT GetFrame(const ZORString& iName, const ZORListValZORString& iAttrNames,
                           const ZORListValZORString& iExclAttrPathNames,
                           ZORVidLayGrid*& oFrame) = 0;
  virtual HRESULT UpdateFrame(const ZORListValZORString& iAttrNames) = 0;
  virtual HRESULT EnableSelection() = 0;
  virtual HRESULT DisableSelection() = 0;
  virtual unsigned char IsSelectionEnabled() = 0;
  // Restricts what may be selected: type numbers and type names.
  virtual HRESULT SetAllowableSelectionTypes(const ZORRawCollint& iTypes,
                                             const ZORListValZORString& iTypeNames) = 0;
  virtual HRESULT ManageSelection(ZORPathElement* iPath) = 0;
  virtual HRESULT ManageSelections(const ZORListPtrZORPathElement& iPaths) = 0;
  virtual HRESULT ClearSupport() = 0;
  // The sender and notification to subscribe to for focus-in of the command's frame.
  virtual HRESULT GetFocusInNotification(ZORCommand*& oSender, ZORNotification*& oNotification) = 0;
  // The command's own notification objects: one per kind, the same object on every call.
  virtual ZORNotification* GetFocusInNotification() = 0;
  virtual ZORNotification* GetFocusOutNotification() = 0;
  // The sender and notification to subscribe to for value changes of the command's frame.
  virtual HRESULT GetValueChangedNotification(ZORCommand*& oSender,
                                              ZORNotification*& oNotification) = 0;
  virtual ZORNotification* GetValueChangedNotification() = 0;
  virtual ZORNotification* GetReloadResourcesNotification() = 0;
  virtual HRESULT IsFrameVisible(unsigned char& oVisible) = 0;
};
ZOR_DECLARE_VAR(QELIFeaFeatureEditingCommand)

// Sent by a table frame when the user selects rows: the clicked row (its 1-based number, or
// the row object for list-based tables), the clicked column and every selected row number.
class QELFeaUITableRowSelectedNotification : public ZORNotification {
  ZOR_DECLARE_CLASS(QELFeaUITableRowSelectedNotification)
 public:
  QELFeaUITableRowSelectedNotification() : ZORNotification(0) {}

  void SetSelectedRow(int iRow) { _selectedRow = iRow; }
  int GetSelectedRow() const { return _selectedRow; }
  void SetSelectedElement(ZORBaseUnknown* iElement) { _selectedElement = iElement; }
  ZORBaseUnknown* GetSelectedElement() const { return _selectedElement.get(); }
  void SetSelectedColumn(const ZORString& iColumn) { _selectedColumn = iColumn; }
  const ZORString& GetSelectedColumn() const { return _selectedColumn; }
  void SetSelectedRows(const ZORRawCollint& iRows) { _selectedRows = iRows; }
  const ZORRawCollint& GetSelectedRows() const { return _selectedRows; }
  // Empties every field.
  void Clear();

 private:
  int _selectedRow = 0;
  ZORBaseUnknown_var _selectedElement;
  ZORString _selectedColumn;
  ZORRawCollint _selectedRows;
};

// Base of the platform's field editors laid out as a grid: a label shown with the field.
class ZORFmtVidBaseEditor : public ZORVidLayGrid {
  ZOR_DECLARE_CLASS(ZORFmtVidBaseEditor)
 public:
  explicit ZORFmtVidBaseEditor(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString());

  void SetLabel(const ZORUnicodeString& iLabel);
  const ZORUnicodeString& GetLabel() const { return _label; }

  void DescribeState(std::vector<std::string>& oFields) const override;

 private:
  ZORUnicodeString _label;
};

// The platform's support field: the editor of the geometry a feature applies to.
class ZORFmtVidSupportManager : public ZORFmtVidBaseEditor {
  ZOR_DECLARE_CLASS(ZORFmtVidSupportManager)
 public:
  explicit ZORFmtVidSupportManager(ZORCommand* iFather = nullptr,
                                   const ZORString& iName = ZORString());
};
