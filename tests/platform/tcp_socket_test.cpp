// The TCP seam of the machine link on the loopback, the same on every
// system: bytes both ways, bounded waits, the peer's end seen as the end
// (a reset too) and never as a crash, and the listener's faults in words.
#include "platform/tcp_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using Status = platform::TcpConnection::Status;

struct Pair {
  std::unique_ptr<platform::TcpConnection> client, server;
};

// A client connected to a listener on a free loopback port, and the
// listener's side of it.
Pair Connect(platform::TcpListener& listener) {
  std::string error;
  Pair p;
  p.client = platform::ConnectTcp("127.0.0.1", listener.port(), 5000, error);
  EXPECT_TRUE(p.client) << error;
  p.server = listener.Accept(5000, error);
  EXPECT_TRUE(p.server) << error;
  return p;
}

// Everything the peer sends until it closes, or what came before a fault.
std::string ReadToEnd(platform::TcpConnection& c, Status& end) {
  std::string all;
  for (;;) {
    const auto r = c.Receive(10000);
    if (r.status != Status::kData) {
      end = r.status;
      return all;
    }
    all += r.bytes;
  }
}

TEST(TcpSocketTest, BytesGoBothWaysAndEveryWaitEndsOnTime) {
  std::string error;
  const auto listener = platform::ListenTcp("127.0.0.1", 0, error);
  ASSERT_TRUE(listener) << error;
  EXPECT_GT(listener->port(), 0);
  // Nobody there yet: a timeout, which is no error.
  EXPECT_FALSE(listener->Accept(0, error));
  EXPECT_EQ(error, "");

  Pair p = Connect(*listener);
  ASSERT_TRUE(p.client && p.server);
  EXPECT_EQ(p.client->Receive(50).status, Status::kTimeout);

  ASSERT_TRUE(p.client->Send("StartSession()\r\n", error)) << error;
  const auto r = p.server->Receive(5000);
  ASSERT_EQ(r.status, Status::kData) << r.error;
  EXPECT_EQ(r.bytes, "StartSession()\r\n");

  // More than the system buffers at once: Send waits while the peer reads.
  std::string big(4 << 20, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  std::string got;
  Status end = Status::kError;
  std::thread reader([&] { got = ReadToEnd(*p.client, end); });
  const bool sent = p.server->Send(big, error);
  p.server.reset();  // the server closes: the client reads to the end
  reader.join();
  EXPECT_TRUE(sent) << error;
  EXPECT_EQ(end, Status::kClosed);
  EXPECT_TRUE(got == big) << got.size() << " of " << big.size() << " bytes";
}

TEST(TcpSocketTest, APeerThatResetsTheConnectionHasClosedItAndSendingToItFails) {
  std::string error;
  const auto listener = platform::ListenTcp("127.0.0.1", 0, error);
  ASSERT_TRUE(listener) << error;
  Pair p = Connect(*listener);
  ASSERT_TRUE(p.client && p.server);
  // The server goes with bytes it never read: the system resets the
  // connection (Wine closes it in order instead; the end is the same).
  ASSERT_TRUE(p.client->Send("GoTo(X(1))\r\n", error)) << error;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the bytes arrive
  p.server.reset();
  const auto r = p.client->Receive(5000);
  EXPECT_EQ(r.status, Status::kClosed) << r.error;
  // Sending to the lost peer is an error, not the end of the program.
  bool failed = false;
  for (int i = 0; i < 50 && !failed; ++i) {
    failed = !p.client->Send("Get(X())\r\n", error);
    if (!failed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(failed);
  EXPECT_NE(error, "");
}

TEST(TcpSocketTest, WhatCannotBeListenedOnOrReachedIsSaidInWords) {
  std::string error;
  EXPECT_FALSE(platform::ListenTcp("localhost", 0, error));
  EXPECT_EQ(error, "not an IPv4 address: localhost");

  auto taken = platform::ListenTcp("127.0.0.1", 0, error);
  ASSERT_TRUE(taken) << error;
  error.clear();
  EXPECT_FALSE(platform::ListenTcp("127.0.0.1", taken->port(), error));
  EXPECT_EQ(error, "Address already in use");

  // Nothing listens on a port that was just given up.
  const int port = taken->port();
  taken.reset();
  EXPECT_FALSE(platform::ConnectTcp("127.0.0.1", port, 5000, error));
  EXPECT_EQ(error, "Connection refused");
}

}  // namespace
