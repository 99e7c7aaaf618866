#pragma once

class WindowRegistry;

// The goods windows the main menu opens.
void RegisterGoodsWindows(WindowRegistry &windows);
