/*
 * Creates the Unix socket server that does the work and stops it on destruction.
 */
#include "wrapperlib/src/ipc/IPCServer.h"

#include "wrapperlib/src/ipc/UnixSocketServer.h"

namespace Velmora::IPC
{
IPCServer::IPCServer(const std::string& name) : IMessageServer(name), mImpl(std::make_unique<UnixSocketServer>(name))
{
}

IPCServer::~IPCServer()
{
    mImpl->Stop();
}
}
