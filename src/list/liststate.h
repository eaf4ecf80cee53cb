#pragma once

/// List-wide state words. listHasFiles always equals the enabled state of the
/// insert command (mSounyu); resetList and markListLoaded keep them together.
struct ListState {
    bool renamePending = false;
    bool listHasFiles = false;
    bool dropCancelled = false;
};
