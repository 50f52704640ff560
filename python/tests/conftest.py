def pytest_configure(config):
    config.addinivalue_line(
        "markers", "cluster: starts a local Dask cluster of worker processes (tens of seconds)"
    )
