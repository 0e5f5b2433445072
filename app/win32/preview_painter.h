// The preview's picture: the lines OK would write, fitted into the preview's
// area at one scale in x and y, with the indicated points named; or the
// message shown in their place.
#pragma once

#include <windows.h>

#include "form_view.h"

/// Paints the whole client area of the preview's window into the device
/// context, in the form's font and at the form's DPI.
void PaintPreview(HWND preview, HDC dc, const TPreview& shown, HFONT font, int dpi);
