// Frames and commands written for the tests of the editing framework.
//
// A frame that names its attributes and builds one line editor per group, and a command that hosts
// such a frame. Both expose the protected operations of their base and count what reaches the
// widgets.
#pragma once

#include <vector>

#include "QELFeaBaseEditCommand.h"
#include "QELFeaBaseEditFrame.h"

class QELFeaTestEditFrame : public QELFeaBaseEditFrame {
  ZOR_DECLARE_CLASS(QELFeaTestEditFrame)
 public:
  // A frame that provides no attribute list answers "not provided" like the base.
  QELFeaTestEditFrame(ZORCommand* iParent, const ZORString& iName,
                      ZORListValZORString iAllAttributes = {}, bool iProvidesAttributes = true);

  // One line editor named "<first>Editor" per first-level name of the unique groups, mapped
  // under that name.
  HRESULT BuildWidgets() override;
  HRESULT UpdateFrame(const ZORListValZORString& iAttrNames) override;
  HRESULT GetOrderedListOfAllAttributes(ZORListValZORString& oAttrNames) const override;
  HRESULT SetReadOnlyStateOnAttributes(unsigned char iReadOnly,
                                       const ZORListValZORString& iAttrNames) override;

  void SetAllAttributes(const ZORListValZORString& iAttributes) { _allAttributes = iAttributes; }
  ZORVidWidget* GetEditor(const ZORString& iFirst) const;

  struct Push {
    unsigned char readOnly;
    ZORListValZORString names;
  };
  // Every SetReadOnlyStateOnAttributes call, in order.
  std::vector<Push> pushes;
  std::vector<ZORListValZORString> updates;

  using QELFeaBaseEditFrame::AppendAttributeStateCommand;
  using QELFeaBaseEditFrame::AppendCommandToDeletionList;
  using QELFeaBaseEditFrame::AppendDuplicateName;
  using QELFeaBaseEditFrame::AppendWidgetToMap;
  using QELFeaBaseEditFrame::ClearAttributeStateCommands;
  using QELFeaBaseEditFrame::ClearCallbackMap;
  using QELFeaBaseEditFrame::ClearWidgetMap;
  using QELFeaBaseEditFrame::DeleteCommandsInDeletionList;
  using QELFeaBaseEditFrame::GetAllString;
  using QELFeaBaseEditFrame::GetAttributePathInfo;
  using QELFeaBaseEditFrame::GetCommandsInDeletionList;
  using QELFeaBaseEditFrame::GetDefaultCellSpacing;
  using QELFeaBaseEditFrame::GetExcludedAttributeNames;
  using QELFeaBaseEditFrame::GetFirstAndSubAttributes;
  using QELFeaBaseEditFrame::GetFrameName;
  using QELFeaBaseEditFrame::GetNameString;
  using QELFeaBaseEditFrame::GetOrderedAttributes;
  using QELFeaBaseEditFrame::GetOrderedListOfDefaultAttributes;
  using QELFeaBaseEditFrame::GetOrderedListOfFirstLevelAttributes;
  using QELFeaBaseEditFrame::GetOrderedListOfSingleAttributes;
  using QELFeaBaseEditFrame::GetParentCommand;
  using QELFeaBaseEditFrame::GetResourceFile;
  using QELFeaBaseEditFrame::GetResourceValue;
  using QELFeaBaseEditFrame::GetSupportString;
  using QELFeaBaseEditFrame::GetUniqueAttributes;
  using QELFeaBaseEditFrame::GetValidatedListOfVisibleAttributes;
  using QELFeaBaseEditFrame::GetVisibleAttributeNames;
  using QELFeaBaseEditFrame::GetWidgetFromMap;
  using QELFeaBaseEditFrame::IsAttributeValueByFormula;
  using QELFeaBaseEditFrame::IsDuplicateNameAlreadyAdded;
  using QELFeaBaseEditFrame::PackageAndSendNotification;
  using QELFeaBaseEditFrame::ParseAttributeNames;
  using QELFeaBaseEditFrame::ReApplyReadOnlyState;
  using QELFeaBaseEditFrame::RemoveDuplicateNameMapKey;
  using QELFeaBaseEditFrame::RemoveKeyFromWidgetMap;
  using QELFeaBaseEditFrame::ResetNotificationData;
  using QELFeaBaseEditFrame::SetForcedReadOnlyAttributes;
  using QELFeaBaseEditFrame::SetNotificationData;
  using QELFeaBaseEditFrame::SetReadOnlyStateHelperRecursive;

 private:
  ZORListValZORString _allAttributes;
  bool _providesAttributes;
};

// A command whose GetFrame builds a QELFeaTestEditFrame as its child.
class QELFeaTestEditCommand : public QELFeaBaseEditCommand {
  ZOR_DECLARE_CLASS(QELFeaTestEditCommand)
 public:
  explicit QELFeaTestEditCommand(const ZORString& iName);
  HRESULT GetFrame(const ZORString& iName, const ZORListValZORString& iAttrNames,
                   const ZORListValZORString& iExclAttrPathNames, ZORVidLayGrid*& oFrame) override;

  using QELFeaBaseEditCommand::GetEditFrame;
  using QELFeaBaseEditCommand::PackageAndSendNotification;
  using QELFeaBaseEditCommand::ResetNotificationData;
  using QELFeaBaseEditCommand::SetEditFrame;
  using QELFeaBaseEditCommand::SetNotificationData;
};

// A command that offers the editing-command interface and records its selection switches;
// named like a support-selection command when iSupport is set.
class QELFeaTestSelectCmd : public QELFeaBaseEditCommand {
  ZOR_DECLARE_CLASS(QELFeaTestSelectCmd)
 public:
  explicit QELFeaTestSelectCmd(const ZORString& iName)
      : QELFeaBaseEditCommand(iName, 0, ZORCommandModeShared) {}
  HRESULT SetAllowableSelectionTypes(const ZORRawCollint& iTypes,
                                     const ZORListValZORString& iTypeNames) override;
  int allowableCalls = 0;
  ZORRawCollint types;
  ZORListValZORString typeNames;
};

// Counted as a support-selection command by the frames (its meta-class is named so).
class QELFeaSelectSupportCmd : public QELFeaTestSelectCmd {
  ZOR_DECLARE_CLASS(QELFeaSelectSupportCmd)
 public:
  using QELFeaTestSelectCmd::QELFeaTestSelectCmd;
};
