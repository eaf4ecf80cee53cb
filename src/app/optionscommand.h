#pragma once

struct AppState;
struct OptionsValues;

/// The options dialog's OK: the values go into the settings (empty boxes as a
/// space) and config.cfg is written; a failed write is reported and the
/// settings still take effect for this run.
void applyOptions(AppState &app, OptionsValues &values);
