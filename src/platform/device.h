#pragma once
// What the game takes from the device: files directory, version, model, vibration.
#include <string>

namespace engine {

class DeviceServices {
public:
    virtual ~DeviceServices() = default;
    virtual std::string FilesDir() = 0;         // private storage of the application
    virtual int VersionCode() = 0;              // the installed build's version code
    virtual std::string VersionName() = 0;
    virtual std::string Model() = 0;
    virtual std::string OperatingSystem() = 0;
    virtual void Vibrate(int milliseconds) = 0; // nothing on a device without a vibrator
};

void SetDeviceServices(DeviceServices* services);
DeviceServices& Device();

}  // namespace engine
