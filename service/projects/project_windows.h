/*
 * Declares the registration of the project windows with a WindowRegistry.
 */
#pragma once

class WindowRegistry;

void RegisterServiceProjectWindows(WindowRegistry &windows);
