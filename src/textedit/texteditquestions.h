#pragma once

struct TextJobPlan;

/// The question a job of the text edit dialog asks before it writes. The
/// widgets layer shows the preview window; tests answer it.
class TextEditQuestions {
public:
    virtual ~TextEditQuestions() = default;
    /// Shows the rows the plan changes; true when its OK was pressed.
    virtual bool confirmChanges(const TextJobPlan &plan) = 0;
};
