#pragma once
// What the layout and skin fuzz targets set in the framework's stand-ins.

// The DPI scale the stand-in settings answer (1.0: scaling disabled).
void FuzzSetScale(float scale);
