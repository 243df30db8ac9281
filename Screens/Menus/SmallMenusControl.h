// The controls of the five small menu screens: Options (from the Main screen), Pause (Escape
// in a solo game or against the computer), About, Controls (the keys) and Graphics (the
// profile's three colours, with a preview). Their actions are screen changes, apart from the
// Graphics screen's colour pickers, which edit the current profile in place.
#pragma once
#include "Engine/Core/EngTypes.h"

struct MWinCallbackInfo;

// Starting callbacks: each wires its screen's buttons, skipping any it does not find.
void OptionsControlStartingCB();
void PauseControlStartingCB();
void AboutControlStartingCB();
void ControlsControlStartingCB();
void GraphicsControlStartingCB();

// Button callbacks shared by Options, Pause and the network pause screen.
void OptionsControlGotoOnlineScreenCB();
void OptionsControlGotoControlsScreenCB();
void MpPausedControlGotoGraphicsScreenCB();
void MpPausedControlViewRulesCB();
// Back to the game view; the Escape that pressed it does not bring the Pause screen back.
void PauseControlResumeCB();
// The game is abandoned for the Main screen.
void PauseControlQuitCB();
void AboutControlBackCB(MWinCallbackInfo* info, u32, u32);
void ControlsControlBackCB(MWinCallbackInfo* info, u32, u32);
// Releases the preview picture before going back.
void GraphicsControlBackCB(MWinCallbackInfo* info, u32, u32);

// The preview of the profile's colours while the Graphics screen is current: the picture in
// the background colour, two lines of text in the chat colours.
void GraphicsControlRenderPreview();
// The preview picture follows the graphics objects: released with them, loaded again with
// them while the Graphics screen is current.
void GraphicsControlCreateGraphics();
void GraphicsControlReleasePreview();
bool GraphicsControlHasPreview();
