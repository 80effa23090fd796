// Starting the product's other programs from the panel.
#pragma once

namespace qv {

// Starts the streaming preferences program with the panel's handle and steps out of its way.
void OpenStreamPreferences();

}  // namespace qv
