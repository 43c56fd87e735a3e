/*
 * Writes a message only while AdsManager::Logs is false; true means silent.
 */
#include "game/ads/Logging.h"

#include "game/ads/AdsManager.h"
#include "platform/core/log.h"

void Logging::Log(std::string_view message) {
  if (AdsManager::Logs) return;
  rt::Log::Write(message);
}
