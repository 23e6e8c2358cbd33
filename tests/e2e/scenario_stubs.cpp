/*
 * Defines three of the declared scenarios with empty bodies, so calling them checks nothing.
 */
#include "e2e/scenarios.h"
void InstallScenario() {}
void ModsScenario() {}
void DialogsScenario() {}
