import dlpvalidate

print(dlpvalidate.validate(105, "2020-02-29"))  # str: encoded as UTF-8
print(dlpvalidate.validate(105, b"2019-02-29"))  # bytes: judged on a copy
print(dlpvalidate.validate(999, "anything"))  # no validator: accepted

# A bytearray is passed in place, so the changes that codes 123 and 125 make
# to the candidate reach the caller.
candidate = bytearray(b"ab12343")
print(dlpvalidate.validate(125, candidate), candidate)

dlpvalidate.set_names_dir("/usr/share/dlpvalidate")
dlpvalidate.free_names()
