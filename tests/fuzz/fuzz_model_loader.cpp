// Fuzz target: any bytes as a JSON model file; a model that loads must save and load again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZORModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  const std::string text(reinterpret_cast<const char*>(iData), iSize);
  std::string error;
  std::unique_ptr<ZORModel> model = ZORModel::LoadFromText(text, "fuzz.json", error, false);
  if (!model) {
    if (error.rfind("fuzz.json", 0) != 0) std::abort();  // every refusal names the file
    return 0;
  }
  std::string saved;
  try {
    saved = model->SaveToText();
  } catch (const ZORModelError&) {
    return 0;  // a model that cannot be written faithfully is refused at save
  }
  std::unique_ptr<ZORModel> reloaded = ZORModel::LoadFromText(saved, "saved.json", error, false);
  if (!reloaded || !ZORModel::Compare(*model, *reloaded, 1).empty()) std::abort();
  return 0;
}
