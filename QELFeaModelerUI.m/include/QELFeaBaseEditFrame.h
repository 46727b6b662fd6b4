// Base of every feature-editing frame: a grid of widgets that edits some attributes of one
// feature. It keeps the frame's identity, the visible and excluded attribute paths given by
// its owner, the attribute-path algorithms, the read-only state and the map from attributes
// to widgets, the frame's four UI notifications, its state commands and a label lookup.
// Concrete frames build the widgets (BuildWidgets, UpdateFrame) and name the attributes
// they can show (GetOrderedListOfAllAttributes).
#pragma once

#include <memory>

#include "QELFeaSibling.h"
#include "QELIFea.h"
#include "ZORBase.h"
#include "ZORCommand.h"
#include "ZORDialog.h"
#include "ZORFeature.h"
#include "ZORVid.h"

class QELFeaUINotification;
class QELFeaUIFocusInNotification;
class QELFeaUIFocusOutNotification;
class QELFeaUIValueChangedNotification;
class QELFeaUIReloadResourcesNotification;
class QELFeaReadOnlyNames;
namespace QELFeaWidgetReadOnly {
struct Target;
}

class QELFeaBaseEditFrame : public ZORVidLayGrid, public QELIFeaFeatureEditingFrame {
  ZOR_DECLARE_CLASS(QELFeaBaseEditFrame)
 public:
  // A frame named iFrameName, owned by iParentCommand (when not null).
  QELFeaBaseEditFrame(ZORCommand* iParentCommand, const ZORString& iFrameName);
  ~QELFeaBaseEditFrame() override;

  // The catalog the frame's texts are read from. Before BuildWidgets.
  [[nodiscard]] virtual HRESULT SetResourceFile(const ZORString& iResourceFile);
  // The attribute paths to show (empty: the default paths). Before BuildWidgets.
  [[nodiscard]] virtual HRESULT SetVisibleAttributes(const ZORListValZORString& iAttrNames);
  // The attribute paths left out of the shown ones. Before BuildWidgets.
  [[nodiscard]] virtual HRESULT SetExcludedAttributes(const ZORListValZORString& iAttrNames);
  // Hands a new visible list to the part that iAttrPath names; not provided by the base.
  [[nodiscard]] virtual HRESULT ChangeVisibleAttributes(const ZORString& iAttrPath,
                                                        const ZORListValZORString& iAttrNames);
  // The path from the edited feature to the object the frame edits.
  [[nodiscard]] virtual HRESULT SetAttributePathInfo(const ZORPathElement& iPath);
  // Creates the widgets; not provided by the base.
  [[nodiscard]] virtual HRESULT BuildWidgets();

  // QELIFeaFeatureEditingFrame
  [[nodiscard]] HRESULT UpdateFrame(const ZORListValZORString& iAttrNames) override;
  [[nodiscard]] HRESULT SetReadOnlyState(unsigned char iReadOnly,
                                         const ZORListValZORString& iAttrNames) override;
  [[nodiscard]] HRESULT GetAttributeStateCommands(ZORListPtrZORBaseUnknown& oCommands) override;
  [[nodiscard]] HRESULT DeleteAttributeStateCommands() override;
  [[nodiscard]] HRESULT SetAttributeAllowableSelectionTypes(
      const ZORString& iAttrName, const ZORRawCollint& iTypes,
      const ZORListValZORString& iTypeNames) override;
  [[nodiscard]] HRESULT IsResizable(unsigned char& oFirst, unsigned char& oSecond) override;
  ZORNotification* GetFocusInNotification() override;
  ZORNotification* GetFocusOutNotification() override;
  ZORNotification* GetValueChangedNotification() override;
  ZORNotification* GetReloadResourcesNotification() override;
  [[nodiscard]] HRESULT EnableKeyboardListener() override;
  [[nodiscard]] HRESULT DisableKeyboardListener() override;

  // Appends name/value pairs describing the frame, for diagnostics.
  [[nodiscard]] virtual HRESULT DumpFrame(ZORListValZORUnicodeString& oNames,
                                          ZORListValZORUnicodeString& oValues) const;
  // Enables selection in the first state command that is an editing command, disables it in
  // the others.
  [[nodiscard]] virtual HRESULT EnableDefaultAttributeStateCommand();
  // Disables selection in every state command of the frame.
  [[nodiscard]] virtual HRESULT DisableAttributeStateCommands();

 protected:
  // ---- Attribute paths (First or First\Rest) and ordering
  // Every path the frame can show, in display order; each concrete frame provides it.
  [[nodiscard]] virtual HRESULT GetOrderedListOfAllAttributes(
      ZORListValZORString& oAttrNames) const;
  // The paths shown when the owner names none: all paths without those below others.
  [[nodiscard]] virtual HRESULT GetOrderedListOfDefaultAttributes(
      ZORListValZORString& oAttrNames) const;
  // Groups of consecutive visible paths with the same first-level name: full paths,
  // first-level name, sub-level names (empty: the whole attribute), excluded sub-level names.
  [[nodiscard]] virtual HRESULT GetOrderedAttributes(
      ZORListValZORListValZORString& oOrdFullAttributePath,
      ZORListValZORString& oOrdFirstAttributes, ZORListValZORListValZORString& oOrdSubAttributes,
      ZORListValZORListValZORString& oOrdSubExclAttributes) const;
  // As GetOrderedAttributes with one group per first-level name.
  [[nodiscard]] virtual HRESULT GetUniqueAttributes(
      ZORListValZORListValZORString& oOrdFullAttributePath,
      ZORListValZORString& oOrdFirstAttributes, ZORListValZORListValZORString& oOrdSubAttributes,
      ZORListValZORListValZORString& oOrdSubExclAttributes) const;
  // One row per visible path: full path, first-level name, sub-level name, the exclusions of
  // its group.
  [[nodiscard]] virtual HRESULT GetOrderedListOfSingleAttributes(
      ZORListValZORString& oOrdFullAttributePath, ZORListValZORString& oOrdFirstAttributes,
      ZORListValZORString& oOrdSubAttributes,
      ZORListValZORListValZORString& oOrdSubExclAttributes) const;
  // The first-level names of the visible paths, in display order, each once.
  [[nodiscard]] virtual HRESULT GetOrderedListOfFirstLevelAttributes(
      ZORListValZORString& oAttrNames) const;
  // The owner's visible paths after alias expansion, matching against all paths and
  // filtering of the paths below others.
  [[nodiscard]] virtual HRESULT GetValidatedListOfVisibleAttributes(
      ZORListValZORString& oAttrNames) const;

  // ---- Read-only state
  [[nodiscard]] virtual HRESULT SetSpecifiedReadOnlyAttributes(
      unsigned char iReadOnly, const ZORListValZORString& iAttrNames);
  // Pushes a state into ipWid and every widget under it; a nested frame receives iAttrNames.
  [[nodiscard]] virtual HRESULT SetReadOnlyStateHelperRecursive(
      unsigned char iReadOnly, const ZORListValZORString& iAttrNames, ZORVidWidget* ipWid);
  // Hook for derived frames to recompute their forced read-only names.
  [[nodiscard]] virtual HRESULT SetWidgetsState();
  // Pushes a state into the widgets of the named paths without changing the lists.
  [[nodiscard]] virtual HRESULT SetReadOnlyStateOnAttributes(unsigned char iReadOnly,
                                                             const ZORListValZORString& iAttrNames);

  // Fills the originators of iOutNotif when relaying ipInNotif (null: relaying nothing).
  [[nodiscard]] virtual HRESULT SetNotificationData(QELFeaUINotification& iOutNotif,
                                                    QELFeaUINotification* ipInNotif);

  // ---- Accessors
  //@{
  // What the owner gave the frame: its father, name, catalog, visible and excluded paths and
  // attribute path.
  ZORCommand* GetParentCommand() const;
  ZORString GetFrameName() const;
  const ZORString& GetResourceFile() const;
  const ZORListValZORString& GetVisibleAttributeNames() const;
  const ZORListValZORString& GetExcludedAttributeNames() const;
  ZORPathElement* GetAttributePathInfo();
  //@}

  //@{
  // The reserved names: "_All" (every attribute), "_Support" and "Alias" (the name row).
  ZORString GetAllString() const { return "_All"; }
  ZORString GetSupportString() const { return "_Support"; }
  ZORString GetNameString() const { return "Alias"; }
  //@}

  // ---- State commands and commands to delete
  //@{
  // The state commands the frame hands to its owner (GetAttributeStateCommands): append one,
  // forget them all.
  [[nodiscard]] HRESULT AppendAttributeStateCommand(ZORStateCommand* ipCommand);
  [[nodiscard]] HRESULT ClearAttributeStateCommands();
  //@}
  //@{
  // Commands the frame deletes when it goes (or on DeleteCommandsInDeletionList): append one,
  // list them, delete them all.
  [[nodiscard]] HRESULT AppendCommandToDeletionList(ZORStateCommand* ipCommand);
  [[nodiscard]] HRESULT GetCommandsInDeletionList(ZORListPtrZORBaseUnknown& oCommands);
  [[nodiscard]] HRESULT DeleteCommandsInDeletionList();
  //@}

  // Removes every callback recorded in ioMap from this frame, then clears the map.
  [[nodiscard]] HRESULT ClearCallbackMap(QELFeaMapOfStringToCallback& ioMap);

  // ---- Notifications
  //@{
  // Fills iopOutNotification's originators (relaying ipInNotif's deepest ones, or naming this
  // frame and ipWidget) and sends it to ipNotifReceiver.
  [[nodiscard]] HRESULT PackageAndSendNotification(ZORCommand* ipNotifReceiver,
                                                   ZORNotification* iopOutNotification,
                                                   ZORNotification* ipInNotif);
  [[nodiscard]] HRESULT PackageAndSendNotification(ZORCommand* ipNotifReceiver,
                                                   ZORNotification* iopOutNotification,
                                                   ZORVidWidget* ipWidget);
  //@}
  // Relays ipIn to the father as this frame's ipOut, which keeps ipIn's deepest originators;
  // without a father nothing is sent. A failure is recorded: handlers return nothing.
  void RelayToFather(ZORNotification* ipOut, ZORNotification* ipIn);
  // Names this frame and ipWidget as the originators of iOutNotif.
  [[nodiscard]] HRESULT SetNotificationData(QELFeaUINotification& iOutNotif,
                                            ZORVidWidget* ipWidget);
  // Empties the originators of iOutNotif.
  [[nodiscard]] HRESULT ResetNotificationData(QELFeaUINotification& iOutNotif);

  // ---- Resources and layout
  // The text of iKey for the feature iFeature, iDefault when no catalog has it.
  [[nodiscard]] HRESULT GetResourceValue(const ZORISpecObject_var& iFeature, const ZORString& iKey,
                                         const ZORUnicodeString& iDefault,
                                         ZORUnicodeString& oValue);
  // The spacing between grid cells, in pixels.
  int GetDefaultCellSpacing() const;
  // A new expander (a collapsible section) named iName under ipFather.
  ZORVidCtlExpander* CreateZORVidCtlExpander(const ZORCommand* ipFather, const ZORString& iName);

  // ---- Path helpers and aliases
  // Splits "First\Rest" into its first-level name and the rest (empty when there is none).
  [[nodiscard]] HRESULT GetFirstAndSubAttributes(const ZORString& iAttrPath, ZORString& oFirst,
                                                 ZORString& oSub) const;
  // First-level names, and a new array (owned by the caller, delete[]) with the sub-level
  // names of each; the array stays null when there is no first-level name.
  [[nodiscard]] HRESULT ParseAttributeNames(const ZORListValZORString& iAttrNames,
                                            ZORListValZORString& oFirstAttrs,
                                            ZORListValZORString*& oSubAttrs);
  //@{
  // Aliases: a name that stands for several attribute paths in the visible lists. Declare
  // one, ask whether it is declared, forget it.
  [[nodiscard]] HRESULT AppendDuplicateName(const ZORString& iDuplicateName,
                                            const ZORListValZORString& iAttrNames);
  [[nodiscard]] HRESULT IsDuplicateNameAlreadyAdded(const ZORString& iDuplicateName,
                                                    unsigned char& oAdded) const;
  [[nodiscard]] HRESULT RemoveDuplicateNameMapKey(const ZORString& iDuplicateName);
  //@}

  // ---- Widget map (first-level name to the widgets that edit it)
  //@{
  // Maps a widget under a first-level name, lists the widgets of a name, forgets a name,
  // forgets every name. The read-only state follows the map.
  [[nodiscard]] HRESULT AppendWidgetToMap(const ZORString& iAttrName, ZORVidWidget* ipWidget);
  [[nodiscard]] HRESULT GetWidgetFromMap(const ZORString& iAttrName,
                                         ZORListPtrZORBaseUnknown& oWidgets) const;
  [[nodiscard]] HRESULT RemoveKeyFromWidgetMap(const ZORString& iAttrName);
  [[nodiscard]] HRESULT ClearWidgetMap();
  //@}

  //@{
  // Adds the paths to (iReadOnly TRUE) or takes them from (FALSE) the read-only set the frame
  // itself forces (formulas, switches), apart from the owner's, and updates the widgets.
  [[nodiscard]] HRESULT SetForcedReadOnlyAttributes(unsigned char iReadOnly,
                                                    const ZORListValZORString& iAttrNames);
  [[nodiscard]] HRESULT SetForcedReadOnlyAttributes(unsigned char iReadOnly,
                                                    const ZORString& iAttrName);
  //@}
  // Makes every mapped widget editable, then applies the whole read-only set again.
  [[nodiscard]] HRESULT ReApplyReadOnlyState();
  // Whether the value of iAttrName on ipObject is a knowledge parameter driven by a formula.
  [[nodiscard]] HRESULT IsAttributeValueByFormula(ZORBaseUnknown* ipObject,
                                                  const ZORUnicodeString& iAttrName,
                                                  unsigned char& oByFormula) const;

 private:
  [[nodiscard]] HRESULT ProcessDuplicateNames(const ZORListValZORString& iAttrNames,
                                              ZORListValZORString& oAttrNames) const;
  unsigned char GetCombinedPath(const ZORString& iFirst, const ZORString& iSecond,
                                ZORString& oCombined) const;
  [[nodiscard]] HRESULT GetCombinedPaths(const ZORListValZORString& iVisAttrs,
                                         const ZORListValZORString& iAllAttributes,
                                         ZORListValZORString& oCombinedVisAttrs) const;
  [[nodiscard]] HRESULT FilterSubLevelAttributes(const ZORListValZORString& iAttrNames,
                                                 ZORListValZORString& oAttrNames) const;
  unsigned char IdentifyExcludedAttributes(const ZORString& iAttrPath,
                                           const ZORListValZORString& iExclusions,
                                           ZORListValZORString& oSubExcl) const;
  // Changes one read-only list and pushes the difference into the widgets.
  [[nodiscard]] HRESULT ChangeReadOnlyList(QELFeaReadOnlyNames& ioList, unsigned char iReadOnly,
                                           const ZORListValZORString& iAttrNames);
  // Pushes into the widgets what differs between iPrevAttrs and the effective read-only set.
  [[nodiscard]] HRESULT UpdateReadOnlyState(const ZORListValZORString& iPrevAttrs);
  // Pushes a state into the widgets mapped under one first-level name, from position iFrom.
  [[nodiscard]] HRESULT SetReadOnlyStateOnWidgets(unsigned char iReadOnly,
                                                  const ZORListPtrZORBaseUnknown& iWidgets,
                                                  const ZORListValZORString& iSubNames,
                                                  size_t iFrom = 0);
  // The same for the iKey-th key of the map as the walk last read it, named iName.
  [[nodiscard]] HRESULT SetReadOnlyStateOnMapped(unsigned char iReadOnly, size_t iKey,
                                                 const ZORString& iName,
                                                 const ZORListValZORString& iSubNames);
  // Pushes a state into one mapped object, iTarget being what it is.
  [[nodiscard]] HRESULT SetReadOnlyStateOnWidget(unsigned char iReadOnly,
                                                 ZORBaseUnknown* pWidgetUnk,
                                                 const QELFeaWidgetReadOnly::Target& iTarget,
                                                 const ZORListValZORString& iSubNames);
  // Gives a widget just added to the map the read-only state of its attribute.
  [[nodiscard]] HRESULT ApplyReadOnlyStateToNewWidget(const ZORString& iKey,
                                                      ZORVidWidget* ipWidget);
  void OnKeyboardEvent(const ZORString& iEvent, void* iEventData, ZORNotification* iNotification,
                       void* iClientData, int iCookie);

  QELFeaMapOfStringToListString _duplicateNameToAttrMap;
  QELFeaMapOfStringToListOfZORBaseUnknown _attrWidgetMap;
  // Everything else the frame keeps (see the source).
  struct Impl;
  std::unique_ptr<Impl> _impl;
};
