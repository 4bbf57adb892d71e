/* A library with thread-local data, loaded with dlopen by the sanitizer tests: each thread that
 * touches the slot gets a block of dynamic TLS of its own, allocated with malloc. */
_Thread_local char scrivel_tls_slot[48];

void* scrivel_tls_slot_address(void) {
    return scrivel_tls_slot;
}
