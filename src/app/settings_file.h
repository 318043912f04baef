#pragma once
#include <string>

#include "rules/deployment_settings.h"

namespace bolubo::app {

// Reads deployment settings from a TOML file over the defaults. Returns an error text, or empty.
std::string LoadSettingsFile(const std::string& path, DeploymentSettings& settings);

}  // namespace bolubo::app
