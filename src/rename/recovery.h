#pragma once

struct AppState;
class RenameCalls;

/// At start-up, before the window is shown: when a journal is left from a run
/// that did not end, asks whether to go back to the old names (はい), finish
/// the run (いいえ) or leave everything (キャンセル), and does so; the question
/// shows which files each answer moves. Files it cannot settle are reported
/// under every name they may have, and their journal is kept aside; such
/// journals are tried again at every start. True when no journal of the last
/// run is left. Renames through renameCallsOf(app).
bool recoverInterruptedRenames(AppState &app);
/// What became of the last run's journal when it was to be settled.
enum class LastRunJournal {
    Settled, ///< none is left
    Busy, ///< a run going on in another window holds it
    Kept, ///< it stays: the question was cancelled, or it could not be set aside
    Unreadable, ///< it could not be read this time and stays; the user was told
    NoDataFolder, ///< the data folder cannot be used: a run has no journal
};
/// The journal of the last run only, as a new run settles it first.
LastRunJournal recoverLastRun(AppState &app, RenameCalls &calls);
