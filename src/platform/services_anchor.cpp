// Keeps the services library non-empty while it has no service of its own.
namespace engine { int services_anchor = 0; }
