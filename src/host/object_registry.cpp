/*
 * Creates host objects by ProgID from factories held in three maps, one per kind. Keys are
 * lowercased both on register and on lookup, so ProgIDs match regardless of letter case.
 * Registering a ProgID again replaces its factory.
 */
#include <algorithm>
#include <cctype>

#include "common/app_error.h"
#include "host/host_services.h"

namespace host {
namespace {

std::string Key(const std::string& prog_id) {
  std::string key = prog_id;
  // Each char goes through unsigned char so that tolower never receives a negative value.
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return key;
}

template <typename Map>
auto Create(const Map& factories, const std::string& prog_id) {
  const auto found = factories.find(Key(prog_id));
  // An unknown ProgID, an empty factory and a factory that returns null all raise
  // kErrCannotCreateObject with the ProgID as given.
  if (found == factories.end() || !found->second) {
    throw common::AppError(common::kErrCannotCreateObject, "CreateObject",
                           "ActiveX component can't create object: " + prog_id);
  }
  auto object = found->second();
  if (!object) {
    throw common::AppError(common::kErrCannotCreateObject, "CreateObject",
                           "ActiveX component can't create object: " + prog_id);
  }
  return object;
}

}  // namespace

void ObjectRegistry::RegisterHostServer(const std::string& prog_id, HostServerFactory factory) {
  host_servers_[Key(prog_id)] = std::move(factory);
}
void ObjectRegistry::RegisterDataObject(const std::string& prog_id, DataObjectFactory factory) {
  data_objects_[Key(prog_id)] = std::move(factory);
}
void ObjectRegistry::RegisterAgent(const std::string& prog_id, AgentFactory factory) {
  agents_[Key(prog_id)] = std::move(factory);
}

std::shared_ptr<HostServer> ObjectRegistry::CreateHostServer(const std::string& prog_id) const {
  return Create(host_servers_, prog_id);
}
std::shared_ptr<DataObject> ObjectRegistry::CreateDataObject(const std::string& prog_id) const {
  return Create(data_objects_, prog_id);
}
std::shared_ptr<Agent> ObjectRegistry::CreateAgent(const std::string& prog_id) const {
  return Create(agents_, prog_id);
}

}  // namespace host
