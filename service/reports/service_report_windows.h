/*
 * Declares the function that adds the service report windows to a registry.
 */
#pragma once

class WindowRegistry;

void RegisterServiceReportWindows(WindowRegistry &windows);
