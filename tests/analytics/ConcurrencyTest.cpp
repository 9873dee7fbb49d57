// Concurrent tracking while uploads fail.
