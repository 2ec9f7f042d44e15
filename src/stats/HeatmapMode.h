#pragma once

// What the last-30-days section shows: the check-in heat map or the work-time bars.
enum class HeatmapMode { checkIns, workTime };
