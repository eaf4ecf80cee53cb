#pragma once

#include <memory>

class QWidget;
class SerialQuestions;

/// The serial numbering dialog (Form6) and the preview window (Form7) over
/// parent, as the state's SerialQuestions.
std::unique_ptr<SerialQuestions> makeSerialDialogs(QWidget *parent);
