/*
 * Declares the call that adds the follow-up window to a registry.
 */
#pragma once

class WindowRegistry;

void RegisterServiceFollowUpWindows(WindowRegistry &windows);
