#pragma once

#include <memory>
#include <string>

#include "engine/events/Event.h"
#include "foundation/log/BrixLog.h"

namespace BrixelGM::RemoteSettings {

class BrixRemoteSettingsProvider;

// A typed value with a key and a default that takes the backend's value when
// settings arrive (at once, if they already have). A variable with an empty key
// is a plain constant.
class RemoteVariable {
public:
    virtual ~RemoteVariable();
    RemoteVariable(const RemoteVariable&) = delete;
    RemoteVariable& operator=(const RemoteVariable&) = delete;

    Engine::Event<> ValueUpdated;
    bool IsUpdated = false;
    std::string RemoteKey;

    virtual std::string ConvertToString() const = 0;
    virtual void UpdateValue() = 0;
    std::string ToString() const { return ConvertToString(); }
    operator std::string() const { return ConvertToString(); }  // NOLINT: as the system reads it

protected:
    explicit RemoteVariable(std::string key);
    // Called by each typed variable once its value exists: applies settings that
    // are already there, then follows later ones.
    void Attach();
    BrixRemoteSettingsProvider& Provider() const;

private:
    void TryUpdateValue(bool isSuccess);

    std::weak_ptr<BrixRemoteSettingsProvider> _provider;
    BrixelLog::BrixLog _log{"RemoteVariable", BrixelLog::DebugLevels::Info};
};

// The value and default of one type.
template <class T>
class RemoteValue : public RemoteVariable {
public:
    const T& Default() const { return _default; }
    const T& Value() const { return _value; }
    operator T() const { return _value; }  // NOLINT: reads like the value it stands for

protected:
    RemoteValue(std::string key, T defaultValue)
        : RemoteVariable(std::move(key)), _default(defaultValue), _value(std::move(defaultValue)) {}

    T _default;
    T _value;
};

class RemoteInt final : public RemoteValue<int> {
public:
    RemoteInt(std::string key, int defaultValue);
    std::string ConvertToString() const override;
    void UpdateValue() override;
};

class RemoteBool final : public RemoteValue<bool> {
public:
    RemoteBool(std::string key, bool defaultValue);
    std::string ConvertToString() const override;
    void UpdateValue() override;
};

class RemoteFloat final : public RemoteValue<float> {
public:
    RemoteFloat(std::string key, float defaultValue);
    std::string ConvertToString() const override;
    void UpdateValue() override;
};

class RemoteString final : public RemoteValue<std::string> {
public:
    RemoteString(std::string key, std::string defaultValue);
    std::string ConvertToString() const override;
    void UpdateValue() override;
};

}  // namespace BrixelGM::RemoteSettings
