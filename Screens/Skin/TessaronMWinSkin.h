// The UI skin: the program's look for the toolkit. Two skin images, the named texture
// buttons the screens and popups use, the standard texture buttons the toolkit's controls
// fall back on, the layout metrics, and the reset of the screens' cached buttons before a
// screen starts. The UI font is made by TessaronMWinCreateFontApart (Screens/Skin/TessaronMWinFont.h).
#pragma once
#include "Engine/Core/EngTypes.h"

class MWin;

// Registers the images and defines the texture buttons in the tables' order. Every failure is
// logged and makes the answer false, but the remaining definitions are still made.
bool TessaronMWinSetupTexturesAndTexButs(MWin* mw);
// The metrics of the five layout records and the two toolkit flags; false for null.
bool TessaronMWinSetupLayoutMetrics(MWin* mw);
// The game's popups: the "Back2" window under a "TitleBack" title, "Panel" buttons, the "Main"
// font, and their sizes.
void TessaronMWinSetupPopupStyle(MWin* mw);
// Forgets every screen's cached button pointers, so none outlives its collection.
void TessaronMWinResetScreensButtons();
