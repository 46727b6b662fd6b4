// The prompt of a state command's current state, from its catalogs or its selection agents.
#include "ZORDialog.h"

#include "ZORCatalog.h"

HRESULT ZORSimSetPromptWithCurrentSubCommandStateMessage(ZORBaseUnknown* iCommand, int iMode) {
  auto* command = iCommand ? dynamic_cast<ZORStateCommand*>(iCommand->GetImpl()) : nullptr;
  if (!command) return E_FAIL;
  ZORDialogState* state = command->GetCurrentState();
  if (!state) state = command->GetInitialState();
  ZORUnicodeString text;
  if (state) {
    bool found = false;
    // Each level names one class of the command's hierarchy; a cycle-proof bound suffices.
    for (int level = 0; level < 64 && !found; ++level) {
      ZORString resourceClass = command->GetResourceClass(level);
      if (resourceClass.IsEmpty()) break;
      ZORString file = command->GetResourceFile(level);
      ZORString key = resourceClass + "." + state->GetName() + ".Message";
      if (!file.IsEmpty() && ZORMsgCatalog::HasMessage(file, key)) {
        text = ZORMsgCatalog::BuildMessage(file, key);
        found = true;
      }
    }
    for (int i = 1; !found && i <= state->GetAgentCount(); ++i) {
      auto* selection = dynamic_cast<ZORFmtSelectionAgent*>(state->GetAgent(i));
      if (selection && !selection->GetPrompt().IsEmpty()) {
        text = selection->GetPrompt();
        found = true;
      }
    }
  }
  ZORDialogEngine::Get().SetPrompt(text, iMode);
  return S_OK;
}
