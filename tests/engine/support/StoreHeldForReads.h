#pragma once

#include "../../store/HeldLock.h"
#include "EngineWorld.h"

#include <functional>
#include <optional>

// For EngineWorld's `beforeStoreOpens`: what an earlier run left in the store at
// `earlierRun` (`edit` changes its settings, `more` writes the rest, the guide is finished),
// then another program takes the store for reads too. It opens the store before this one
// starts, as it must to hold it so (it cannot while another connection shares the
// write-ahead log).
std::function<void(const QString&)>
heldForReadsAfter(std::optional<HeldLock>& other, const std::function<void(AppConfig&)>& edit,
                  const std::function<void(Database&)>& more = {},
                  const QDateTime& earlierRun = EngineWorld::defaultStart());
