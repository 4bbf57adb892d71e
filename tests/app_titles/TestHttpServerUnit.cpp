// The loopback test server lives with the HTTP suite; this suite builds its own copy.
#include "../http/TestHttpServer.cpp"
