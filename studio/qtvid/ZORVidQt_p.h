// Private helpers of the Qt backend: the peer kind of each widget class and the translations
// of cells, weights, read-only state, combo lines and menu owners.
#pragma once

#include <Qt>

#include "ZORVid.h"

class QComboBox;

namespace zorvidqt {

enum class PeerKind {
  Label,
  Button,
  CheckBox,
  Radio,
  Combo,
  Editor,
  Spin,
  Expander,
  Tab,
  Group,
  Spacer,
  Container
};

// The Qt widget a headless widget is shown as.
PeerKind KindOf(const ZORVidWidget* iWidget);
// Kinds without a read-only look of their own are disabled while read-only.
bool DisablesWhenReadOnly(PeerKind iKind);
// The widget or a parent widget is read-only.
bool IsReadOnlyInTree(const ZORVidWidget* iWidget);
// A child attached to both sides of a direction fills it; to one side, sits there; to none,
// is centred.
Qt::Alignment AlignmentOf(const ZORVidLayGridConstraints& iCell);
// A grid weight as a Qt stretch factor.
int StretchOf(float iWeight);
void FillCombo(const ZORVidCtlComboBox& iCombo, QComboBox& oCombo);
// The widget whose context menu a right click on iWidget opens: iWidget when it has entries,
// else the nearest parent with entries inside the composite widget it belongs to (a literal's
// inner editor opens the literal's menu). Null when none has entries.
ZORVidWidget* MenuOwner(ZORVidWidget* iWidget);

}  // namespace zorvidqt
