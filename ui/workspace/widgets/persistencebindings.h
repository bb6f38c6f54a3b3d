#pragma once

class QWidget;

namespace veilcast::workspace {

class StudioController;
class StudioMenuBar;

// Shows the draft offer over the window while the controller has one, and sends the answer back.
void bindDraftOffer(StudioController &controller, QWidget &window);
// " Saving..." and " Auto-Saved" in the menu bar as the draft is written.
void bindAutosaveStatus(StudioController &controller, StudioMenuBar &bar);
// Shows the unsaved-work question while the controller holds media waiting for an answer.
void bindUnsavedWork(StudioController &controller, QWidget &window);
// Shows the resume question near the top of the picture while a checkpoint is on offer in the
// viewing modes.
void bindResumePrompt(StudioController &controller, QWidget &picture);

} // namespace veilcast::workspace
