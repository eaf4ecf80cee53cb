#pragma once

class QWidget;
struct AppState;

/// Installs the serial numbering dialog (Form6) and the preview window
/// (Form7) into app as its SerialQuestions; they live as long as parent.
void installSerialDialogs(AppState &app, QWidget *parent);
